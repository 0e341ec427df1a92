#pragma once
// The host's pause: why the program stands still (the player's key, a minimised window or a
// hidden page, the window's lost focus), and the program's clock, which stops while it does so
// that deadlines, the 60 Hz grid and the blink phases resume exactly where they stood. Pure:
// times are a real monotonic clock's nanoseconds, handed in. Game thread of a host.

#include <cstdint>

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

  // The program's time at `realNs`: real time less every pause so far; while paused it stands
  // at the moment the pause began. Monotonic for monotonic `realNs`.
  std::int64_t programNs(std::int64_t realNs) const;
  // The real time at which the program's clock shows `programNs`, for sleeping until a
  // deadline; only meaningful while running.
  std::int64_t realNsAt(std::int64_t programNs) const { return programNs + pausedTotalNs_; }

 private:
  static constexpr std::uint8_t bit(Reason reason) { return static_cast<std::uint8_t>(reason); }
  void change(std::uint8_t reasons, std::int64_t realNs);

  std::uint8_t reasons_ = 0;
  std::int64_t pausedSinceNs_ = 0;  // real time the current pause began
  std::int64_t pausedTotalNs_ = 0;  // real time spent in pauses that ended
};

}  // namespace host
