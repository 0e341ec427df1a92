#pragma once
// The developer's frame log: one line a main-loop iteration ("i"), timed wait ("w" deadline
// and return), present ("p"), keyboard buffer fill at the end of a wait ("k" time and keys:
// only waits put keys into it, so this is its peak) and audio device ("audio" rate and buffer
// frames), for measuring the pacing from outside. Times are on the system's monotonic clock,
// so that the log can be set beside outside events. Game thread only.

#include <chrono>
#include <cstdint>
#include <cstdio>

namespace platform {

class FrameLog {
 public:
  // A log that writes nowhere until opened.
  FrameLog() = default;
  ~FrameLog();
  FrameLog(const FrameLog&) = delete;
  FrameLog& operator=(const FrameLog&) = delete;

  // Called once by the host when its window is up: from then on writes to the file named by
  // KORVALEN_FRAME_LOG, or nowhere when it is unset, empty or cannot be opened. `start` is
  // the host clock's zero.
  void open(std::chrono::steady_clock::time_point start);

  // Each is called by the host as the thing happens, with host clock times (ns since start).
  void iteration(std::int64_t atNs) { line("i", atNs); }
  void present(std::int64_t atNs) { line("p", atNs); }
  void wait(std::int64_t deadlineNs, std::int64_t returnedNs);
  void keys(std::int64_t atNs, int keysWaiting);
  void audio(int frameRate, int bufferFrames);

 private:
  void line(const char* kind, std::int64_t atNs);
  long long onSystemClock(std::int64_t atNs) const;

  std::chrono::steady_clock::time_point start_{};
  std::FILE* file_ = nullptr;
};

}  // namespace platform
