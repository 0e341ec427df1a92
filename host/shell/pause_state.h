#pragma once
// The host's pause: why the program stands still (the player's key, a minimised window or a
// hidden page, the window's lost focus), and the program's clock, which stops while it does so
// that deadlines, the 60 Hz grid and the blink phases resume exactly where they stood, and which
// a fast playback runs at a multiple of real time. Pure: times are a real monotonic clock's
// nanoseconds, handed in. Game thread of a host.

#include <cstdint>

#include "host/shell/program_clock.h"

namespace host {

class PauseState {
 public:
  enum class Reason : std::uint8_t {
    Player = 1,     // the pause key
    Minimised = 2,  // the window minimised or the page hidden: always pauses
    FocusLost = 4,  // the window lost the focus, where the settings say so
  };

  bool paused() const { return reasons_ != 0; }
  // Only automatic reasons hold the pause: the window's coming back ends it by itself.
  bool pausedByPlayer() const { return (reasons_ & bit(Reason::Player)) != 0; }

  // The pause key at `realNs`: pauses when running; when paused, for whatever reason, resumes
  // (a key reaches a window only when it is shown and focused, so the automatic reasons have
  // ended by then in all but name).
  void togglePlayer(std::int64_t realNs);
  // A reason starts or ends at `realNs`; paused while any holds.
  void set(Reason reason, bool holds, std::int64_t realNs);
  // From `realNs` on, the program's clock runs `speed` (1 or more) times as fast as real time
  // whenever it is not paused.
  void setSpeed(int speed, std::int64_t realNs);
  int speed() const { return clock_.speed(); }

  // The program's time at `realNs`: real time less every pause so far (times the speed while it
  // was faster); while paused it stands at the moment the pause began. Monotonic for monotonic
  // `realNs`.
  std::int64_t programNs(std::int64_t realNs) const { return clock_.programNs(realNs); }
  // The real time at which the program's clock shows `programNs`, for sleeping until a
  // deadline: never early; only meaningful while running.
  std::int64_t realNsAt(std::int64_t programNs) const { return clock_.realNsAt(programNs); }

 private:
  static constexpr std::uint8_t bit(Reason reason) { return static_cast<std::uint8_t>(reason); }
  void change(std::uint8_t reasons, std::int64_t realNs);

  std::uint8_t reasons_ = 0;
  ProgramClock clock_;
};

}  // namespace host
