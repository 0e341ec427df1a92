/*
 * Checks the headless host's two clocks together: a nanosecond count that starts at 0 and never
 * goes back, and a time of day that follows it and can be set on its own.
 */
#include <gtest/gtest.h>

#include "host/headless/headless_host.h"

namespace {

using host::HeadlessHost;
using machine::TimeOfDay;

TEST(HeadlessClock, startsAtNoonAndRunsWithVirtualTime) {
  HeadlessHost host;
  EXPECT_EQ(host.nowNs(), 0);
  EXPECT_EQ(host.timeOfDay(), (TimeOfDay{12, 0, 0, 0}));
  host.advanceTo(61'239'999'999);
  EXPECT_EQ(host.nowNs(), 61'239'999'999);
  // 61.239999999 s past noon is 12:01:01 and 23 whole hundredths; the rest is cut off, not rounded
  // up to 24.
  EXPECT_EQ(host.timeOfDay(), (TimeOfDay{12, 1, 1, 23}));
  host.advanceTo(5);  // never backwards
  EXPECT_EQ(host.nowNs(), 61'239'999'999);
}

TEST(HeadlessClock, setTimeOfDayRebasesItAndItWrapsAtMidnight) {
  HeadlessHost host;
  host.advanceTo(3'000'000'000);
  host.setTimeOfDay(TimeOfDay{23, 59, 59, 62});
  EXPECT_EQ(host.nowNs(), 3'000'000'000);
  EXPECT_EQ(host.timeOfDay(), (TimeOfDay{23, 59, 59, 62}));
  host.advanceTo(3'380'000'000);
  // 380 ms is 38 hundredths, and 62 + 38 carries all the way up into midnight.
  EXPECT_EQ(host.timeOfDay(), (TimeOfDay{0, 0, 0, 0}));
  host.advanceTo(3'380'000'000 + 3'600'000'000'000 + 10'000'000);
  EXPECT_EQ(host.timeOfDay(), (TimeOfDay{1, 0, 0, 1}));
}

}  // namespace
