#pragma once
// The speaker played by the clock instead of an audio device (there is none, or a page's sound
// has not been allowed to start yet): the queue drains silently at the speaker's rate, so that
// every wait keeps its length. Pure; the host calls it on the game thread with its clock.

#include <cstdint>

#include "machine/sound/speaker.h"

namespace machine {

class ClockDrain {
 public:
  // Draining starts at `nowNs` (the host's clock, ns).
  void start(std::int64_t nowNs);
  // An audio device plays the speaker from here on.
  void stop() { running_ = false; }
  bool running() const { return running_; }
  // While running: plays `speaker` silently up to `nowNs`.
  void drainTo(Speaker& speaker, std::int64_t nowNs);

 private:
  bool running_ = false;
  std::int64_t baseNs_ = 0;
  std::int64_t drainedFrames_ = 0;
  bool idleAtLastDrain_ = true;
};

}  // namespace machine
