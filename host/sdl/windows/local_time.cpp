/*
 * Breaks a time down into local calendar fields, all zero on failure.
 */
#include "host/sdl/local_time.h"

namespace host {

std::tm localTime(std::time_t seconds) {
  std::tm local{};
  if (localtime_s(&local, &seconds) != 0) return std::tm{};
  return local;
}

}  // namespace host
