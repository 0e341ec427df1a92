#pragma once
// The developer's frame log: one line a main-loop iteration ("i"), timed wait ("w" deadline
// and return), present ("p"), keyboard buffer fill at the end of a wait ("k" time and keys:
// only waits put keys into it, so this is its peak), audio device ("audio" rate and buffer
// frames), the host's pauses ("pause", "resume"), the audio device resting while nothing
// sounds and waking for a tone ("rest", "wake") and the program's clock changing its speed
// ("speed": a fast playback), for measuring the pacing from outside.
// Times are the program's clock from the system's monotonic clock at the start, so that the log
// can be set beside outside events; they stand still while paused (a pause and its resume have
// the same time), so that the log shows the program's pacing across a pause. Game thread only.

#include <chrono>
#include <cstdint>
#include <cstdio>

namespace host {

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
  void pause(bool paused, std::int64_t atNs) { line(paused ? "pause" : "resume", atNs); }
  void audioRest(bool resting, std::int64_t atNs) { line(resting ? "rest" : "wake", atNs); }
  // The program's clock runs `speed` times as fast as real time from program time `atNs`, real
  // time `realNs` (ns since start) on.
  void speed(int speed, std::int64_t atNs, std::int64_t realNs);

 private:
  void line(const char* kind, std::int64_t atNs);
  long long onSystemClock(std::int64_t atNs) const;

  std::chrono::steady_clock::time_point start_{};
  std::FILE* file_ = nullptr;
};

}  // namespace host
