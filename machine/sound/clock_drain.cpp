#include "machine/sound/clock_drain.h"

#include <algorithm>

#include "machine/system/frame_time.h"

namespace machine {

void ClockDrain::start(std::int64_t nowNs) {
  running_ = true;
  baseNs_ = nowNs;
  drainedFrames_ = 0;
  idleAtLastDrain_ = true;
}

void ClockDrain::drainTo(Speaker& speaker, std::int64_t nowNs) {
  if (!running_) return;
  const std::int64_t target = framesElapsed(nowNs - baseNs_, speaker.frameRate());
  // Nothing sounded since the last drain: what was queued meanwhile starts now, as it would at
  // the next buffer of a device, not back at the last drain.
  speaker.drain(idleAtLastDrain_ ? 0 : std::max<std::int64_t>(target - drainedFrames_, 0));
  drainedFrames_ = target;
  idleAtLastDrain_ = speaker.idle();
}

}  // namespace machine
