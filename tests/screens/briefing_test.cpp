/*
 * Runs the two briefing pages against a scripted keyboard and compares the text grid with
 * hand-written pages. Actions queued on the driver are used up one per key wait, in order, so the
 * first normally acts on the story page and the next on the controls page. Checks placed inside
 * such an action see the screen as it stands while the briefing waits. The chosen digit ends up in
 * the game's antiMissilePower.
 */
#include "screens/briefing.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/screens/screens_fixture.h"

namespace screens_test {
namespace {

ExpectedGrid storyPage() {
  // Cleared after setColours(1, 0): the blank cells are blue on black.
  ExpectedGrid page(40, 1, 0);
  // Trailing blanks are part of the expectation: they carry the colour of their text, while cells
  // never printed on keep 1 on 0.
  page.put(1, 10, "KORVALEN              ", 21)
      .put(4, 5, "You are the captain of the ", 7)
      .put(5, 3, "last world base ...                   ", 7)
      .put(6, 3, "protect us against arcturian    ", 7)
      .put(7, 3, "invasion !...                   ", 7)
      .put(9, 5, "Enemy fire missiles on your land ", 7)
      .put(10, 3, "destroy them !!!                   ", 7)
      .put(18, 3, "POWER OF  (3-9) ANTI_MISSILES ?      ", 7)
      .put(20, 3, "       3=SMALL (EXPERT)", 7)
      .put(21, 3, "       4=NORMAL(WELL)", 2)
      .put(22, 3, "       5=BIG   (NOVICE)  ", 7)
      .put(23, 3, "       9=HUM!           ", 7);
  return page;
}

ExpectedGrid controlsPage() {
  ExpectedGrid page(40, 7, 0);
  // Bytes 0x18 to 0x1b are the arrow glyphs of the PC character set. They are put separately
  // because their colour differs from that of the label beside them.
  page.put(4, 1, " ****   MISSILES  CONTROL   ****    ", 7)
      .put(6, 3, "CONTROL TARGET WITH :              ", 7)
      .put(7, 1, "  ARROWS  KEYS                       ", 7)
      .put(10, 1, "\x18", 20)
      .put(10, 2, "  - UP          ", 7)
      .put(11, 1, "\x19", 20)
      .put(11, 2, "  - DOWN        ", 7)
      .put(12, 1, "\x1a", 20)
      .put(12, 2, "  - RIGHT               ", 7)
      .put(13, 1, "\x1b", 20)
      .put(13, 2, "  - LEFT               ", 7)
      .put(14, 1, "(Esc)", 20)
      .put(14, 6, " - FIRE FOR  MISSILE   ", 7)
      .put(23, 5, "PUSH ANY KEY                        ", 7);
  return page;
}

class Briefing : public ScreensTest {
 protected:
  // The main menu's screen: 40-column colour text with something on it.
  void enterMainMenu() {
    screen().setTextWidth(40);
    screen().setScreenMode(0, 1);
    // Leftover text makes the page comparisons fail if the briefing does not clear the screen
    // first.
    screen().printText("MENU", machine::LineEnd::End);
  }
  std::optional<bool> run() {
    return runPart([&] { screens::briefing(game(), io()); });
  }
};

TEST_F(Briefing, showsTheStoryPageAndWaitsForThePower) {
  enterMainMenu();
  driver.atNextKeyWait([&](host::HeadlessHost&) {
    EXPECT_TRUE(gridMatches(screen(), storyPage()));
    EXPECT_EQ(screen().cursorRow(), 24);
    EXPECT_EQ(screen().cursorColumn(), 1);
    // Ends the run inside the first wait, so run() yields no value; a briefing that returns
    // normally yields true.
    throw StopRun{};
  });
  EXPECT_EQ(run(), std::nullopt);
}

TEST_F(Briefing, takesOnlyTheDigitsThreeToNine) {
  for (char digit = '3'; digit <= '9'; ++digit) {
    SCOPED_TRACE(digit);
    // These locals hide the fixture's own rig and driver, so each digit starts with a new game and
    // an empty key queue.
    testing_support::HeadlessRig rig;
    ScriptedDriver driver;
    rig.host.setDriver(&driver);
    driver.typeAtNextKeyWait(std::string(1, digit));
    driver.typeAtNextKeyWait(" ");
    screens::briefing(rig.game, *rig.io);
    EXPECT_EQ(rig.game.antiMissilePower, digit - '0');
    // One wait per page: a refused digit would have needed a further wait on the story page.
    EXPECT_EQ(driver.keyWaits(), 2u);
  }
}

TEST_F(Briefing, ignoresEveryOtherKeyWithoutEchoingIt) {
  enterMainMenu();
  // All of these keys arrive during one wait. The briefing must use them up and wait again, still
  // on the story page, before the next action runs.
  driver.atNextKeyWait([&](host::HeadlessHost& host) {
    type(host, "012aZ+-. \r\x1b");
    host.pushKey(extendedKey(machine::scan::kUp));
    host.pushKey(extendedKey(machine::scan::kF1));
    host.pushKey(extendedKey(machine::scan::kHome));  // keypad 7 without Num Lock
    // 53 is also the character code of 5, so taking the scan code for a character would choose
    // power 5 here.
    host.pushKey(extendedKey('5'));                   // a key without a character, scan code 53
  });
  driver.atNextKeyWait([&](host::HeadlessHost& host) {
    EXPECT_EQ(game().antiMissilePower, 0);
    EXPECT_TRUE(gridMatches(screen(), storyPage()));
    EXPECT_EQ(screen().cursorRow(), 24);
    EXPECT_EQ(screen().cursorColumn(), 1);
    // Keypad 6 with Num Lock: the digit counts, not the key it shares its scan code with.
    host.pushKey(machine::Key{'6', machine::scan::kRight});
  });
  // The power is chosen by now, so this key only dismisses the controls page.
  driver.typeAtNextKeyWait("x");
  EXPECT_EQ(run(), true);
  EXPECT_EQ(game().antiMissilePower, 6);
}

// A digit typed before the page is shown is flushed and does not choose.
TEST_F(Briefing, discardsKeysTypedBeforeThePageIsShown) {
  enterMainMenu();
  // If this 5 survived, it would choose the power and the 8 would merely dismiss the controls
  // page, leaving 5 instead of 8.
  type(rig.host, "5");
  driver.typeAtNextKeyWait("8");
  driver.typeAtNextKeyWait(" ");
  EXPECT_EQ(run(), true);
  EXPECT_EQ(game().antiMissilePower, 8);
  EXPECT_EQ(driver.keyWaits(), 2u);
}

TEST_F(Briefing, showsTheControlsWithTheHeadingOnRowFourAndWaitsForAnyKey) {
  enterMainMenu();
  driver.typeAtNextKeyWait("4");
  driver.atNextKeyWait([&](host::HeadlessHost& host) {
    EXPECT_TRUE(gridMatches(screen(), controlsPage()));
    EXPECT_EQ(screen().cursorRow(), 24);
    EXPECT_EQ(screen().cursorColumn(), 1);
    // A key without a character must count as any key too.
    host.pushKey(extendedKey(machine::scan::kDown));
  });
  EXPECT_EQ(run(), true);
  EXPECT_EQ(game().antiMissilePower, 4);
  // The dismissing key is consumed whole, so nothing of it reaches whatever reads the keyboard
  // next.
  EXPECT_TRUE(io().keyboardBuffer().empty());
  EXPECT_TRUE(gridMatches(screen(), controlsPage()));
}

TEST_F(Briefing, leavesTheGraphicsModeWhenComingFromAVictory) {
  enterBattlefield();
  driver.atNextKeyWait([&](host::HeadlessHost& host) {
    // The switch to text has to be done before the first wait, since the story page is already
    // compared here.
    EXPECT_EQ(screen().mode(), machine::ScreenMode::Text);
    EXPECT_EQ(screen().colourSwitch(), 1);
    EXPECT_TRUE(gridMatches(screen(), storyPage()));
    type(host, "9");
  });
  driver.typeAtNextKeyWait("\r");
  EXPECT_EQ(run(), true);
  EXPECT_EQ(game().antiMissilePower, 9);
}

}  // namespace
}  // namespace screens_test
