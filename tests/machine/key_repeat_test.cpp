#include "machine/keyboard/key_repeat.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

using machine::Key;
using machine::KeyRepeat;

constexpr std::int64_t kMs = 1'000'000;

// The times of the first `count` repeats of a key held from 0, each taken as it falls due.
std::vector<std::int64_t> heldFromZero(KeyRepeat& repeat, int count) {
  repeat.press(7, Key{0, 72}, 0);
  std::vector<std::int64_t> times;
  for (int i = 0; i < count; ++i) {
    const std::int64_t due = repeat.nextRepeatNs();
    EXPECT_FALSE(repeat.takeDue(due - 1)) << i;
    EXPECT_TRUE(repeat.takeDue(due)) << i;
    times.push_back(due);
  }
  return times;
}

TEST(KeyRepeat, theDefaultIsTheOriginalRateToTheNanosecond) {
  KeyRepeat repeat;
  // Over ten minutes of holding, past the points where the schedule is counted afresh.
  const std::vector<std::int64_t> times = heldFromZero(repeat, 6600);
  for (std::size_t i = 0; i < times.size(); ++i) {
    const auto index = static_cast<std::int64_t>(i);
    ASSERT_EQ(times[i], 500 * kMs + index * 10'000'000'000 / 109) << i;
  }
}

TEST(KeyRepeat, aSetRateGivesItsDelayAndItsRepeatsASecond) {
  struct Case {
    KeyRepeat::Timing timing;
    std::int64_t first;
    std::int64_t tenth;  // the eleventh repeat: ten intervals on
  };
  const Case cases[] = {
      {{250 * kMs, 3000}, 250 * kMs, 250 * kMs + 10 * 1000 * kMs / 30},
      {{1000 * kMs, 200}, 1000 * kMs, 1000 * kMs + 10 * 500 * kMs},
      {{0, 1}, 0, 10 * 100'000 * kMs},         // the slowest: one in 100 s
      {{-5 * kMs, 0}, 0, 10 * 100'000 * kMs},  // what no rate can be is held to the least
  };
  for (const Case& c : cases) {
    KeyRepeat repeat(c.timing);
    const std::vector<std::int64_t> times = heldFromZero(repeat, 11);
    EXPECT_EQ(times.front(), c.first) << c.timing.delayNs << " " << c.timing.repeatsPer100Seconds;
    EXPECT_EQ(times.back(), c.tenth) << c.timing.delayNs << " " << c.timing.repeatsPer100Seconds;
  }
}

}  // namespace
