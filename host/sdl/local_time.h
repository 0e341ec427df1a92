#pragma once
// The wall clock's seconds as the time of day where the player is, through the system's own
// thread-safe conversion (posix/local_time.cpp, windows/local_time.cpp; the build picks one).

#include <ctime>

namespace host {

// Any thread: `seconds` since the epoch in the local time zone (all fields zero when the
// system cannot convert it).
std::tm localTime(std::time_t seconds);

}  // namespace host
