#pragma once
// The one vocabulary of time: nanoseconds of a host's clock, and the frames of a rate (the 60
// frames a second that pace the main loop and the blink phases, or an audio device's rate).
// Pure arithmetic, any thread.

#include <cstdint>

namespace machine {

inline constexpr std::int64_t kNsPerSecond = 1'000'000'000;
inline constexpr std::int64_t kNsPerMillisecond = 1'000'000;
// Main-loop iterations, presents and blink frames a second.
inline constexpr std::int64_t kFramesPerSecond = 60;

// The frames at `framesPerSecond` begun by `ns` >= 0 nanoseconds: floor(ns * framesPerSecond /
// 10^9), whole seconds and the rest apart so that no time can overflow.
constexpr std::int64_t framesElapsed(std::int64_t ns,
                                     std::int64_t framesPerSecond = kFramesPerSecond) {
  return ns / kNsPerSecond * framesPerSecond + ns % kNsPerSecond * framesPerSecond / kNsPerSecond;
}

// The inverse: the first nanosecond by which `frame` >= 0 frames have begun, ceil(frame * 10^9 /
// framesPerSecond), so that a wait until then has certainly seen them. framesElapsed(
// frameStartNs(k)) == k.
constexpr std::int64_t frameStartNs(std::int64_t frame,
                                    std::int64_t framesPerSecond = kFramesPerSecond) {
  return frame / framesPerSecond * kNsPerSecond +
         (frame % framesPerSecond * kNsPerSecond + framesPerSecond - 1) / framesPerSecond;
}

}  // namespace machine
