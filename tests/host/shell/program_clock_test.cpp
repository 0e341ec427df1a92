#include "host/shell/program_clock.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace host {
namespace {

TEST(ProgramClock, runsAtItsSpeedFromEachChangeOnAndStandsStillWhenStopped) {
  ProgramClock clock;
  EXPECT_EQ(clock.programNs(100), 100);
  clock.change(true, 4, 100);
  EXPECT_EQ(clock.programNs(100), 100) << "no jump at a change";
  EXPECT_EQ(clock.programNs(150), 300);
  clock.change(false, 4, 200);
  EXPECT_EQ(clock.programNs(200), 500);
  EXPECT_EQ(clock.programNs(10'000), 500) << "stopped";
  clock.change(true, 4, 1000);
  EXPECT_EQ(clock.programNs(1010), 540);
  clock.change(true, 1, 1100);
  EXPECT_EQ(clock.programNs(1100), 900);
  EXPECT_EQ(clock.programNs(1200), 1000);
  // A time before the last change reads as the change itself: the clock never goes back.
  EXPECT_EQ(clock.programNs(1050), 900);
}

TEST(ProgramClock, aDeadlinesRealTimeIsNeverEarlyNorLater) {
  ProgramClock clock;
  clock.change(true, 4, 1000);  // program time 1000 at real 1000
  struct Case {
    std::int64_t programNs;
    std::int64_t realNs;
  };
  const Case cases[] = {
      {1000, 1000}, {1004, 1001}, {1005, 1002},  // a part of a real nanosecond rounds up
      {1008, 1002}, {1400, 1100}, {900, 900},    // passed already: before the change
  };
  for (const Case& c : cases) {
    EXPECT_EQ(clock.realNsAt(c.programNs), c.realNs) << c.programNs;
    if (c.programNs <= 1000) continue;
    EXPECT_GE(clock.programNs(c.realNs), c.programNs) << c.programNs;
    EXPECT_LT(clock.programNs(c.realNs - 1), c.programNs) << c.programNs;
  }
  // No deadline, and one too far on to be said after a pause, are never.
  EXPECT_EQ(clock.realNsAt(INT64_MAX), INT64_MAX);
  ProgramClock paused;
  paused.change(false, 1, 0);
  paused.change(true, 1, 1'000'000);
  EXPECT_EQ(paused.realNsAt(INT64_MAX - 10), INT64_MAX);
}

}  // namespace
}  // namespace host
