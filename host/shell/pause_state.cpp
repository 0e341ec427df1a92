#include "host/shell/pause_state.h"

namespace host {

void PauseState::togglePlayer(std::int64_t realNs) {
  change(paused() ? 0 : bit(Reason::Player), realNs);
}

void PauseState::set(Reason reason, bool holds, std::int64_t realNs) {
  change(static_cast<std::uint8_t>(holds ? reasons_ | bit(reason) : reasons_ & ~bit(reason)),
         realNs);
}

void PauseState::change(std::uint8_t reasons, std::int64_t realNs) {
  const bool wasPaused = paused();
  reasons_ = reasons;
  if (!wasPaused && paused()) {
    pausedSinceNs_ = realNs;
  } else if (wasPaused && !paused() && realNs > pausedSinceNs_) {
    pausedTotalNs_ += realNs - pausedSinceNs_;
  }
}

std::int64_t PauseState::programNs(std::int64_t realNs) const {
  return (paused() ? pausedSinceNs_ : realNs) - pausedTotalNs_;
}

}  // namespace host
