#include "host/sdl/frame_log.h"

#include <cstdlib>

namespace host {

void FrameLog::open(std::chrono::steady_clock::time_point start) {
  start_ = start;
  // A developer's diagnostic the host reads; the game itself reads no environment.
  if (const char* path = std::getenv("KORVALEN_FRAME_LOG"); path != nullptr && *path != '\0') {
    file_ = std::fopen(path, "w");
    // A few seconds of a battle's lines a write; larger would only add to the memory that the
    // figures read from this log measure.
    if (file_ != nullptr) std::setvbuf(file_, nullptr, _IOFBF, 1 << 16);
  }
}

FrameLog::~FrameLog() {
  if (file_ != nullptr) std::fclose(file_);
}

long long FrameLog::onSystemClock(std::int64_t atNs) const {
  return static_cast<long long>(
      std::chrono::duration_cast<std::chrono::nanoseconds>(start_.time_since_epoch()).count() +
      atNs);
}

void FrameLog::line(const char* kind, std::int64_t atNs) {
  if (file_ == nullptr) return;
  std::fprintf(file_, "%s %lld\n", kind, onSystemClock(atNs));
}

void FrameLog::wait(std::int64_t deadlineNs, std::int64_t returnedNs) {
  if (file_ == nullptr) return;
  std::fprintf(file_, "w %lld %lld\n", onSystemClock(deadlineNs), onSystemClock(returnedNs));
}

void FrameLog::keys(std::int64_t atNs, int keysWaiting) {
  if (file_ == nullptr) return;
  std::fprintf(file_, "k %lld %d\n", onSystemClock(atNs), keysWaiting);
}

void FrameLog::speed(int speed, std::int64_t atNs, std::int64_t realNs) {
  if (file_ == nullptr) return;
  std::fprintf(file_, "speed %d %lld %lld\n", speed, onSystemClock(atNs), onSystemClock(realNs));
}

void FrameLog::audio(int frameRate, int bufferFrames) {
  if (file_ == nullptr) return;
  std::fprintf(file_, "audio %d %d\n", frameRate, bufferFrames);
}

}  // namespace host
