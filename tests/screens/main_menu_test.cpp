/*
 * Checks the display set-up and the main menu, above all how its number input reads, stores and
 * refuses what is typed. Most tests run the whole program: the title passes in virtual time, the
 * menu then waits for keys, and an accepted number leads to the briefing's key wait. There the
 * driver throws StopRun, and the test looks at the enemy power that was stored.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "screens/start_up.h"
#include "tests/screens/screens_fixture.h"

namespace screens_test {
namespace {

// The last menu row doubles as the prompt of the number input. Its 35 characters and the "? " put
// behind them fill 37 columns, so typing starts in column 38.
constexpr std::string_view kPrompt = "  4=TRAINING            5=JUNIOR   ";

// Leaves row 12 blank for the caller to fill. Row 10 is put in two pieces because its right half,
// from column 23, has a colour of its own.
ExpectedGrid menuWithoutInput() {
  ExpectedGrid menu(40, 7, 0);
  menu.put(3, 10, "KORVALEN MAIN MENU.", 7)
      .put(6, 3, "ENEMY POWER MISSILES ...  :       ", 14)
      .put(8, 1, "  0=IMPOSSIBLE MISSION  1=FAST     ", 7)
      .put(10, 1, "  2=EXPERT            ", 7)
      .put(10, 23, "  3=NORMAL", 2);
  return menu;
}

using MainMenu = ScreensTest;

TEST_F(MainMenu, colourDisplaySetUpGivesFortyColumnTextWithAnUnderlineCursor) {
  screens::colourDisplaySetUp(io());
  EXPECT_TRUE(io().system.colourDisplaySelected());
  EXPECT_EQ(screen().mode(), machine::ScreenMode::Text);
  EXPECT_EQ(screen().width(), 40);
  EXPECT_EQ(screen().colourSwitch(), 0);
  EXPECT_EQ(screen().cursorShape(), (machine::CursorShape{true, 6, 7}));
}

TEST_F(MainMenu, showsEveryLineInItsColoursAndAsksBehindJunior) {
  driver.atNextKeyWait([&](host::HeadlessHost&) {
    EXPECT_TRUE(
        gridMatches(screen(), menuWithoutInput().put(12, 1, std::string(kPrompt) + "? ", 7)));
    EXPECT_EQ(screen().mode(), machine::ScreenMode::Text);
    // The set-up leaves the colour switch at 0, so the change to 1 comes between it and this wait.
    EXPECT_EQ(screen().colourSwitch(), 1);
    EXPECT_EQ(screen().cursorRow(), 12);
    EXPECT_EQ(screen().cursorColumn(), 38);
    EXPECT_EQ(game().blastActive, 0);
    throw StopRun{};
  });
  // Set before the run to show that the program clears it by the time the menu waits.
  game().blastActive = 1;
  EXPECT_EQ(runWholeProgram(), std::nullopt);
  EXPECT_EQ(driver.keyWaits(), 1u);
}

// The enemy power is stored as typed, with no range check.
TEST_F(MainMenu, storesTheTypedNumberUnchecked) {
  struct Case {
    std::string_view typed;
    int enemyPower;
  };
  // Enter alone counts as 0, and 3.5 is rounded to 4, not cut to 3. Numbers beyond the choices on
  // the menu are taken too, down to -32768, the lowest 16-bit value.
  for (const Case& c : std::vector<Case>{{"\r", 0},
                                         {"-3\r", -3},
                                         {"1000\r", 1000},
                                         {"9\r", 9},
                                         {"3.5\r", 4},
                                         {"-32768\r", -32768}}) {
    SCOPED_TRACE(c.typed);
    testing_support::HeadlessRig rig;
    ScriptedDriver driver;
    rig.host.setDriver(&driver);
    driver.typeAtNextKeyWait(c.typed);
    driver.atNextKeyWait([&](host::HeadlessHost&) { throw StopRun{}; });  // the briefing
    EXPECT_THROW(screens::runProgram(rig.game, *rig.io), StopRun);
    EXPECT_EQ(rig.game.enemyPower, c.enemyPower);
    EXPECT_EQ(driver.keyWaits(), 2u);
  }
}

// A number out of range or not a number is asked for again, on the rows the printing rules
// give: the menu's prompt leaves three columns, so the typed text wraps.
TEST_F(MainMenu, asksAgainAfterOverflowOrANonNumber) {
  struct Case {
    std::string_view firstLine;
    std::vector<std::string> rows12To15;
    int cursorRow;
    std::string_view secondLine;
    int enemyPower;
  };
  const std::string prompt = std::string(kPrompt) + "? ";
  // Fills a row to the 40 columns rowText returns. The text must not be longer than that, or the
  // unsigned subtraction wraps.
  const auto padded = [](std::string text) { return text.append(40 - text.size(), ' '); };
  // Of 32768 the digits 327 fill columns 38 to 40 and 68 wraps to row 13, where Overflow follows
  // directly, so the new prompt lands on row 15. The input 7x fits on row 12 and gets no Overflow,
  // so its prompt comes back one row higher.
  const std::vector<Case> cases{
      {"32768\r",
       {prompt + "327", padded("68Overflow"), padded("?Redo from start"), padded(prompt)},
       15,
       "5\r",
       5},
      {"7x\r",
       {padded(prompt + "7x"), padded("?Redo from start"), padded(prompt), padded("")},
       14,
       "2\r",
       2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.firstLine);
    testing_support::HeadlessRig rig;
    ScriptedDriver driver;
    rig.host.setDriver(&driver);
    driver.typeAtNextKeyWait(c.firstLine);
    driver.atNextKeyWait([&](host::HeadlessHost& host) {
      const machine::Screen& s = rig.io->screen;
      for (int row = 12; row <= 15; ++row) EXPECT_EQ(rowText(s, row), c.rows12To15[row - 12]);
      EXPECT_EQ(s.cursorRow(), c.cursorRow);
      EXPECT_EQ(s.cursorColumn(), 38);
      type(host, c.secondLine);
    });
    // The third wait is the briefing's, reached once the second line has been accepted.
    driver.atNextKeyWait([&](host::HeadlessHost&) { throw StopRun{}; });
    EXPECT_THROW(screens::runProgram(rig.game, *rig.io), StopRun);
    EXPECT_EQ(rig.game.enemyPower, c.enemyPower);
  }
}

// Keys typed while the title flashes are kept for the number input; the title still takes its
// full three seconds.
TEST_F(MainMenu, keysTypedDuringTheTitleReachTheNumberInput) {
  driver.typeOnceTimeReaches(1'000'000'000, "42");
  driver.atNextKeyWait([&](host::HeadlessHost& host) {
    // The early keys neither shorten the title nor lengthen it.
    EXPECT_DOUBLE_EQ(virtualSeconds(), 3.0);
    // Both digits are already taken from the buffer and shown; the input waits just for Enter. The
    // prompt's 37 columns and 42 leave the cursor in column 40.
    EXPECT_EQ(rowText(screen(), 12), std::string(kPrompt) + "? 42 ");
    EXPECT_EQ(screen().cursorColumn(), 40);
    type(host, "\r");
  });
  driver.atNextKeyWait([&](host::HeadlessHost&) { throw StopRun{}; });
  EXPECT_EQ(runWholeProgram(), std::nullopt);
  EXPECT_TRUE(driver.typedOnTime());
  EXPECT_EQ(game().enemyPower, 42);
}

TEST_F(MainMenu, enterTypedDuringTheTitleEndsTheInputAtOnce) {
  driver.typeOnceTimeReaches(2'500'000'000, "\r");
  driver.atNextKeyWait([&](host::HeadlessHost&) {
    // Already the briefing: the number input never waited.
    EXPECT_EQ(rowText(screen(), 18).substr(2, 8), "POWER OF");
    throw StopRun{};
  });
  // Shows that an empty line stores 0 and does not keep the old value.
  game().enemyPower = 77;
  EXPECT_EQ(runWholeProgram(), std::nullopt);
  EXPECT_EQ(game().enemyPower, 0);
  // The single wait is the briefing's.
  EXPECT_EQ(driver.keyWaits(), 1u);
}

}  // namespace
}  // namespace screens_test
