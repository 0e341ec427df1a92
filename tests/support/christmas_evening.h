#pragma once
// A local time for the tests of files named by their time: 2026-12-25, 21:04:05.

#include <ctime>

namespace testing_support {

inline std::tm christmasEvening() {
  std::tm t{};
  t.tm_year = 2026 - 1900;
  t.tm_mon = 11;
  t.tm_mday = 25;
  t.tm_hour = 21;
  t.tm_min = 4;
  t.tm_sec = 5;
  return t;
}

}  // namespace testing_support
