#pragma once
// The program's clock as a host keeps it from its real monotonic clock: it stands still while
// stopped (a pause) and otherwise runs at a whole multiple of real time (a playback played fast),
// each change taking effect from the moment it is made, so that the program's time never jumps
// and never goes back. Pure: times are nanoseconds, handed in. Game thread of a host.

#include <cstdint>

namespace host {

class ProgramClock {
 public:
  // At real time 0 the program's time is 0, running at real time's speed.
  ProgramClock() = default;

  // From `realNs` on the clock stands still (`running` false) or runs `speed` (1 or more) times
  // as fast as real time. `realNs` is not before the last change's.
  void change(bool running, int speed, std::int64_t realNs);

  bool running() const { return running_; }
  int speed() const { return speed_; }
  // The program's time at `realNs` (not before the last change's).
  std::int64_t programNs(std::int64_t realNs) const;
  // The earliest real time at which programNs() is `programNs` or later, for sleeping until a
  // deadline of the program's: never early. Only meaningful while running; INT64_MAX for
  // INT64_MAX (no deadline) and for a time too far on to be said.
  std::int64_t realNsAt(std::int64_t programNs) const;

 private:
  // The last change: at real time changedRealNs_ the program's time was changedProgramNs_.
  std::int64_t changedRealNs_ = 0;
  std::int64_t changedProgramNs_ = 0;
  bool running_ = true;
  int speed_ = 1;
};

}  // namespace host
