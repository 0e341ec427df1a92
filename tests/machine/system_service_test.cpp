/*
 * Runs the system services on a headless host whose clock is moved by the tests and by the
 * services that wait, so times can be compared to the nanosecond. A program can end in two ways
 * here: endProgram throws ProgramExit and puts back the start-up display, while reportFatalError
 * returns and leaves the display mode as it is. Both drop queued sound, which shows once the
 * speaker has looked at the queue.
 */
#include <gtest/gtest.h>

#include <string>

#include "machine/system/fatal_error.h"
#include "tests/support/headless_recorders.h"
#include "tests/support/headless_rig.h"

namespace {

using machine::LineEnd;
using machine::ScreenMode;
using machine::TimeOfDay;

// Rows and columns count from 1. Trailing blanks are cut off, so an empty row gives an empty
// string.
std::string rowText(const machine::Screen& screen, int row) {
  std::string text;
  for (int c = 1; c <= screen.width(); ++c)
    text += static_cast<char>(screen.cell(row, c).character);
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

constexpr std::int64_t kFrameNs = 1'000'000'000 / 60;

TEST(SystemService, clockSecondsRoundsToTheNearestSecondOfTheTimeOfDay) {
  struct Case {
    TimeOfDay time;
    int seconds;
  };
  // Only seconds and hundredths matter: 59.62 rounds up to 60 and wraps to 0, and a half goes up,
  // as 0.50 gives 1.
  const Case cases[] = {
      {{12, 0, 59, 62}, 0},  {{12, 0, 59, 49}, 59}, {{12, 0, 0, 50}, 1},  {{12, 0, 29, 50}, 30},
      {{23, 59, 59, 99}, 0}, {{0, 0, 0, 0}, 0},     {{7, 30, 14, 0}, 14},
  };
  for (const Case& c : cases) {
    testing_support::HeadlessRig rig;
    rig.host.setTimeOfDay(c.time);
    EXPECT_EQ(rig.io->system.clockSeconds(), c.seconds)
        << c.time.seconds << "." << c.time.hundredths;
  }
}

TEST(SystemService, randomFollowsTheSeedAndSeedsOutsideSixteenBitsAreFatal) {
  testing_support::HeadlessRig rig;
  machine::System& system = rig.io->system;
  system.seedRandom(0);
  EXPECT_EQ(system.random(), 2814644.0f / 16777216.0f);
  EXPECT_EQ(system.random(), 2987687.0f / 16777216.0f);
  system.seedRandom(-32768);
  // A seed replaces the upper sixteen of the state's 24 bits and leaves the low byte: -32768 is
  // 0x8000, and the A7 of 2987687 stays, giving 0x8000A7. What follows a seed therefore depends on
  // the state before it.
  EXPECT_EQ(system.randomState(), 0x800000u | (2987687u & 0xFF));
  system.seedRandom(32767);
  EXPECT_EQ(system.randomState() >> 8, 0x7FFFu);
  for (int bad : {-32769, 32768, 100000}) {
    try {
      system.seedRandom(bad);
      ADD_FAILURE() << "accepted " << bad;
    } catch (const machine::FatalError& error) {
      EXPECT_EQ(std::string(error.message()), "Illegal function call");
      EXPECT_EQ(error.place().segment, static_cast<std::uint16_t>(machine::ServiceGroup::System));
    }
  }
  EXPECT_EQ(system.randomState() >> 8, 0x7FFFu);  // a refused seed changes nothing
}

TEST(SystemService, endProgramReturnsTheDisplayToItsStartUpModeAndSilencesTheSpeaker) {
  testing_support::HeadlessRig rig;
  testing_support::SoundLog log(*rig.io, rig.host);
  machine::Screen& screen = rig.io->screen;
  rig.io->system.selectColourDisplay();
  screen.setScreenMode(1, 0);
  screen.setColours(1, 1);
  screen.setCursorShape(0, 0, 7);
  rig.io->sound.playTune("MBL16O0DCAB");
  rig.host.advanceTo(1'000'000);
  try {
    rig.io->system.endProgram();
    ADD_FAILURE() << "endProgram returned";
  } catch (const machine::ProgramExit& exit) {
    EXPECT_EQ(exit.status, 0);
  }
  EXPECT_EQ(screen.mode(), ScreenMode::Text);
  EXPECT_EQ(screen.width(), 80);
  EXPECT_EQ(screen.colourSwitch(), 0);
  EXPECT_EQ(screen.cursorShape(), (machine::CursorShape{true, 6, 7}));
  EXPECT_EQ(rowText(screen, 1), "");
  // No time passes here; the call lets the speaker see that its entries were dropped, and it is
  // not idle before that.
  rig.host.advanceTo(rig.host.nowNs());
  EXPECT_TRUE(rig.io->speaker().idle());
  EXPECT_EQ(log.started.size(), 1u);  // the rest of the tune was dropped
}

TEST(SystemService, endProgramInTheStartUpModeLeavesTheScreenAndTakesANewLine) {
  testing_support::HeadlessRig rig;
  machine::Screen& screen = rig.io->screen;
  rig.io->system.selectColourDisplay();
  screen.printText("GOODBYE", LineEnd::Keep);
  // The display is already in its start-up mode, so nothing is cleared, and the new line keeps
  // whatever is printed next off the text.
  EXPECT_THROW(rig.io->system.endProgram(), machine::ProgramExit);
  EXPECT_EQ(rowText(screen, 1), "GOODBYE");
  EXPECT_EQ(screen.cursorRow(), 2);
  EXPECT_EQ(screen.cursorColumn(), 1);
  EXPECT_EQ(rig.io->system.colourDisplaySelected(), true);
}

TEST(SystemService, theFatalReportIsPrintedOnTheScreenAndStandardErrorAndTheDisplayStays) {
  testing_support::HeadlessRig rig;
  machine::Screen& screen = rig.io->screen;
  rig.io->system.selectColourDisplay();
  screen.setScreenMode(0);
  screen.setTextWidth(40);
  screen.printText("MENU", LineEnd::Keep);
  rig.io->sound.playTune("MBL16O0DCAB");

  testing::internal::CaptureStderr();
  rig.io->system.reportFatalError(
      machine::FatalError(machine::kIllegalFunctionCall, machine::FailingPlace{0x1000, 0x00AB}));
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "Illegal function call at address 1000:00AB\n");
  // 33 columns are taken when the place comes; its 9 characters go on the next row.
  EXPECT_EQ(rowText(screen, 1), "MENU");
  EXPECT_EQ(rowText(screen, 2), "Illegal function call at address");
  EXPECT_EQ(rowText(screen, 3), "1000:00AB");
  // The report's own new line, then the one the end of the program takes.
  EXPECT_EQ(screen.cursorRow(), 5);
  EXPECT_EQ(screen.width(), 40);
  rig.host.advanceTo(rig.host.nowNs());
  EXPECT_TRUE(rig.io->speaker().idle());
}

TEST(SystemService, theFatalReportStaysOnTheGraphicsScreen) {
  testing_support::HeadlessRig rig;
  machine::Screen& screen = rig.io->screen;
  screen.setScreenMode(1);
  testing::internal::CaptureStderr();
  rig.io->system.reportFatalError(
      machine::FatalError(machine::kIllegalFunctionCall, machine::FailingPlace{0x2000, 0x0101}));
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "Illegal function call at address 2000:0101\n");
  EXPECT_EQ(screen.mode(), ScreenMode::Graphics);
  // The report starts on row 2 although the test printed nothing on row 1: it takes a new line
  // even with the cursor at the top.
  EXPECT_EQ(rowText(screen, 2), "Illegal function call at address");
  EXPECT_EQ(rowText(screen, 3), "2000:0101");
}

TEST(SystemService, framesArePacedOnAnAbsoluteGridOfSixtyASecond) {
  testing_support::HeadlessRig rig;
  machine::System& system = rig.io->system;
  // Adding 59 before dividing by 60 rounds up: frame 1 ends at 16666667 and frame 3 at 50000000.
  // Adding up 16666667 for each frame instead would be 40 ns late at frame 120.
  for (int k = 1; k <= 120; ++k) {
    system.endIteration();
    // Each deadline rounded up to the nanosecond, with no drift over the frames.
    ASSERT_EQ(rig.host.nowNs(), (k * 1'000'000'000LL + 59) / 60) << "frame " << k;
  }
  EXPECT_EQ(system.iterations(), 120u);
  // Work that takes part of a frame does not move the grid.
  rig.host.advanceTo(rig.host.nowNs() + kFrameNs / 2);
  // Waits on the same grid as endIteration but does not count as an iteration.
  system.presentFrame();
  EXPECT_EQ(rig.host.nowNs(), (121 * 1'000'000'000LL + 59) / 60);
  EXPECT_EQ(system.iterations(), 120u);
  // Up to two frames late it catches up; more than that starts a new grid from now.
  const std::int64_t late = rig.host.nowNs() + 2 * kFrameNs;
  // This is 2049999999, one nanosecond before deadline 123. Deadline 122 has passed, so the first
  // call returns at once and the second waits that nanosecond.
  rig.host.advanceTo(late);
  system.endIteration();
  EXPECT_EQ(rig.host.nowNs(), late);  // its deadline has passed
  system.endIteration();
  EXPECT_EQ(rig.host.nowNs(), (123 * 1'000'000'000LL + 59) / 60);
  const std::int64_t stalled = rig.host.nowNs() + 10 * kFrameNs;
  rig.host.advanceTo(stalled);
  // The missed deadline 124 is about nine frames back, past the two-frame limit, so the grid
  // restarts at this moment and the call waits one whole frame from it.
  system.endIteration();
  EXPECT_EQ(rig.host.nowNs(), stalled + (1'000'000'000LL + 59) / 60);
  system.endIteration();
  EXPECT_EQ(rig.host.nowNs(), stalled + (2 * 1'000'000'000LL + 59) / 60);
}

TEST(SystemService, pauseSleepsItsMillisecondsAndKeepsTypedKeys) {
  testing_support::HeadlessRig rig;
  rig.host.pushKey(testing_support::characterKey('7'));
  rig.io->system.pause(500);
  EXPECT_EQ(rig.host.nowNs(), 500'000'000);
  EXPECT_EQ(rig.io->keyboard.pollKey(), "7");
}

TEST(SystemService, theMainLoopHeadIsTheDriversStoppingPoint) {
  testing_support::HeadlessRig rig;
  testing_support::KeyScript driver(rig.host);
  rig.io->system.mainLoopHead();
  rig.io->system.mainLoopHead();
  // The driver is reached through the host it was built on, once for each call.
  EXPECT_EQ(driver.mainLoopHeads, 2);
}

}  // namespace
