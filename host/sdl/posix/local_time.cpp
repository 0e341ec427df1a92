/*
 * localtime_r fills a tm of this call's own, so threads share no result.
 */
#include "host/sdl/local_time.h"

namespace host {

std::tm localTime(std::time_t seconds) {
  std::tm local{};
  if (localtime_r(&seconds, &local) == nullptr) return std::tm{};
  return local;
}

}  // namespace host
