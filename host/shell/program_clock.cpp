#include "host/shell/program_clock.h"

#include <algorithm>

namespace host {

void ProgramClock::change(bool running, int speed, std::int64_t realNs) {
  changedProgramNs_ = programNs(realNs);
  changedRealNs_ = std::max(realNs, changedRealNs_);
  running_ = running;
  speed_ = std::max(speed, 1);
}

std::int64_t ProgramClock::programNs(std::int64_t realNs) const {
  if (!running_ || realNs <= changedRealNs_) return changedProgramNs_;
  return changedProgramNs_ + (realNs - changedRealNs_) * speed_;
}

std::int64_t ProgramClock::realNsAt(std::int64_t programNs) const {
  if (programNs == INT64_MAX) return INT64_MAX;
  const std::int64_t ahead = programNs - changedProgramNs_;
  if (ahead <= 0) return changedRealNs_ + ahead;  // passed already (at speed 1, exactly when)
  // Rounded up: at that real time the program's time has reached `programNs`.
  const std::int64_t realAhead = ahead / speed_ + (ahead % speed_ != 0 ? 1 : 0);
  if (realAhead > INT64_MAX - changedRealNs_) return INT64_MAX;
  return changedRealNs_ + realAhead;
}

}  // namespace host
