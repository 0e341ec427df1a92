#pragma once
// A session as the program took it from outside: the keys that entered the keyboard buffer
// and the time-of-day readings, each at the program's own position (the buffer reads made
// before it) and at the host's time, and the session's end. Read from a file before the
// program starts and played back by PlaybackHost.

#include <cstdint>
#include <string>
#include <vector>

#include "machine/keyboard/keyboard_buffer.h"
#include "machine/system/host.h"

namespace host {

// Where in the session something came: after `reads` buffer reads, `atNs` after the host
// started. `line` is its line in the file (0 when it was never in one).
struct SessionPoint {
  std::uint64_t reads = 0;
  std::int64_t atNs = 0;
  int line = 0;
  friend bool operator==(const SessionPoint&, const SessionPoint&) = default;
};

struct RecordedKey {
  SessionPoint point;
  machine::Key key;
  friend bool operator==(const RecordedKey&, const RecordedKey&) = default;
};

struct RecordedClock {
  SessionPoint point;
  machine::TimeOfDay time;
  friend bool operator==(const RecordedClock&, const RecordedClock&) = default;
};

struct Recording {
  std::string programVersion;  // the version of the program that made it
  std::vector<RecordedKey> keys;
  std::vector<RecordedClock> clocks;
  SessionPoint end;
  friend bool operator==(const Recording&, const Recording&) = default;
};

}  // namespace host
