/*
 * Keeps the pause reasons as bits of one mask, the clock running only while it is zero.
 */
#include "host/shell/pause_state.h"

namespace host {

void PauseState::togglePlayer(std::int64_t realNs) {
  // Resuming clears every reason, not just the player's.
  change(paused() ? 0 : bit(Reason::Player), realNs);
}

void PauseState::set(Reason reason, bool holds, std::int64_t realNs) {
  change(static_cast<std::uint8_t>(holds ? reasons_ | bit(reason) : reasons_ & ~bit(reason)),
         realNs);
}

void PauseState::setSpeed(int speed, std::int64_t realNs) {
  clock_.change(!paused(), speed, realNs);
}

void PauseState::change(std::uint8_t reasons, std::int64_t realNs) {
  const bool wasPaused = paused();
  reasons_ = reasons;
  // Player (1) joined by FocusLost (4) gives 5, still paused, so the clock is left alone.
  if (paused() != wasPaused) clock_.change(!paused(), clock_.speed(), realNs);
}

}  // namespace host
