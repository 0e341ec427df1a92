/*
 * Checks the numeric prompt as a line editor on a 40-column screen. Each test scripts its keys
 * first, because readNumber returns only once an answer is accepted, then compares the value, the
 * screen rows and the cursor. The cursor positions recorded at each wait show the path of the edit
 * position key by key. Together the tests cover rounding, refused answers, the length limit,
 * editing keys and lines that wrap at the bottom of the screen.
 */
#include <gtest/gtest.h>

#include <string>

#include "tests/support/headless_recorders.h"
#include "tests/support/headless_rig.h"

namespace {

using machine::LineEnd;
using testing_support::extendedKey;
using testing_support::kBackspaceKey;
using testing_support::kEnterKey;
using testing_support::kEscKey;
using testing_support::KeyScript;
using testing_support::kLeftKey;
using testing_support::kRightKey;

// The main menu's last line as the game asks for the enemy power.
constexpr std::string_view kMenuPrompt = "  4=TRAINING            5=JUNIOR   ";

// Screen rows are padded with blanks, so expected texts are compared without trailing spaces.
std::string trimmed(std::string text) {
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

// A 40-column text screen with the cursor where the question is asked.
struct NumberRig : testing_support::HeadlessRig {
  // The base class is built before the members, so host exists by the time keys is given it.
  NumberRig(int row, int column) : keys(host) {
    io->screen.setTextWidth(40);
    io->screen.locate(row, column);
  }
  std::string row(int r) const {
    std::string text;
    for (int c = 1; c <= 40; ++c) text += static_cast<char>(io->screen.cell(r, c).character);
    return trimmed(text);
  }
  std::pair<int, int> cursor() const { return {io->screen.cursorRow(), io->screen.cursorColumn()}; }
  KeyScript keys;
};

TEST(NumberInput, readsTheMenuAnswerBehindThePromptAndRoundsIt) {
  struct Case {
    const char* typed;
    std::int16_t value;
    std::pair<int, int> cursorAfter;
  };
  // The prompt is 35 characters and "? " makes 37, so the answer starts in column 38. Three
  // characters reach column 40 and wrap the cursor to row 13. Enter itself does not move to a new
  // line, and an empty answer counts as 0.
  const Case cases[] = {
      {"", 0, {12, 38}},         {"5", 5, {12, 39}},
      {"-3", -3, {12, 40}},      {"3.5", 4, {13, 1}},  // the third character fills the row
      {" 1000 ", 1000, {13, 4}},
  };
  for (const Case& c : cases) {
    NumberRig rig(12, 1);
    rig.keys.type(c.typed).press(kEnterKey);
    EXPECT_EQ(rig.io->keyboard.readNumber(kMenuPrompt), c.value) << c.typed;
    // Row 12 holds only the first 40 columns; anything typed beyond them is on row 13.
    EXPECT_EQ(rig.row(12), trimmed(std::string(kMenuPrompt) + "? " + c.typed).substr(0, 40));
    EXPECT_EQ(rig.cursor(), c.cursorAfter) << c.typed;
    EXPECT_TRUE(rig.keys.finished());
  }
}

// 32768 is one more than a 16-bit signed integer holds. Its first three digits end row 12, and the
// message follows the other two directly on row 13.
TEST(NumberInput, anOverflowSaysSoAndAsksAgainOnTheRowsBelow) {
  NumberRig rig(12, 1);
  rig.keys.type("32768").press(kEnterKey).type("2").press(kEnterKey);
  EXPECT_EQ(rig.io->keyboard.readNumber(kMenuPrompt), 2);
  EXPECT_EQ(rig.row(12), std::string(kMenuPrompt) + "? 327");
  EXPECT_EQ(rig.row(13), "68Overflow");
  EXPECT_EQ(rig.row(14), "?Redo from start");
  EXPECT_EQ(rig.row(15), std::string(kMenuPrompt) + "? 2");
  EXPECT_EQ(rig.cursor(), std::make_pair(15, 39));
}

TEST(NumberInput, aNonNumberGetsRedoRightBehindItAndTheQuestionOnTheNextRow) {
  NumberRig rig(3, 1);
  rig.keys.type("7x").press(kEnterKey).type("7").press(kEnterKey);
  EXPECT_EQ(rig.io->keyboard.readNumber("POWER"), 7);
  EXPECT_EQ(rig.row(3), "POWER? 7x?Redo from start");
  EXPECT_EQ(rig.row(4), "POWER? 7");

  // Where it does not fit behind the text, the rule for printing takes a new line first.
  NumberRig menu(12, 1);
  // The line already takes 39 of 40 columns, and the message needs 16. The second Enter answers
  // the repeated question with nothing, giving 0.
  menu.keys.type("7x").press(kEnterKey).press(kEnterKey);
  EXPECT_EQ(menu.io->keyboard.readNumber(kMenuPrompt), 0);
  EXPECT_EQ(menu.row(12), std::string(kMenuPrompt) + "? 7x");
  EXPECT_EQ(menu.row(13), "?Redo from start");
  EXPECT_EQ(menu.row(14), trimmed(std::string(kMenuPrompt) + "?"));
}

TEST(NumberInput, aFullLineTakesNoMoreAndBeepsHighThenLow) {
  NumberRig rig(1, 1);
  testing_support::SoundLog log(*rig.io, rig.host);
  // The 255 ones fill the line, so the 2 is refused with one beep made of two tones. Esc then
  // makes room for the 9.
  rig.keys.type(std::string(255, '1')).type("2").press(kEscKey).type("9").press(kEnterKey);
  EXPECT_EQ(rig.io->keyboard.readNumber("A"), 9);
  ASSERT_EQ(log.queued.size(), 2u);
  EXPECT_EQ(log.queued[0].frequencyHz, 1000);
  EXPECT_EQ(log.queued[0].units, 32);
  EXPECT_EQ(log.queued[1].frequencyHz, 500);
  EXPECT_EQ(log.queued[1].units, 32);
  // The foreground beep: the low tone starts as the high one ends.
  ASSERT_EQ(log.started.size(), 2u);
  EXPECT_EQ(log.started[1].second, 2636);
  // Esc blanked all seven rows that the line had covered.
  EXPECT_EQ(rig.row(1), "A? 9");
  // The prompt's 3 columns and 255 characters make 258, which is six full rows and 18 columns of a
  // seventh.
  for (int r = 2; r <= 7; ++r) EXPECT_EQ(rig.row(r), "") << "row " << r;
}

// The 1 is the 255th character and the 7 is refused, so the value is 1 and not 17. Row 1 takes 37
// zeros, rows 2 to 6 take 200, and the last 17 stand on row 7 before the 1.
TEST(NumberInput, aFullLineShowsTwoHundredFiftyFiveCharactersOverSevenRows) {
  NumberRig rig(1, 1);
  rig.keys.type(std::string(254, '0')).type("17").press(kEnterKey);
  EXPECT_EQ(rig.io->keyboard.readNumber("A"), 1);
  EXPECT_EQ(rig.row(1), "A? " + std::string(37, '0'));
  for (int r = 2; r <= 6; ++r) EXPECT_EQ(rig.row(r), std::string(40, '0'));
  EXPECT_EQ(rig.row(7), std::string(17, '0') + "1");
  EXPECT_EQ(rig.cursor(), std::make_pair(7, 19));
}

TEST(NumberInput, backspaceDeletesBeforeTheEditPositionAndClosesTheGap) {
  NumberRig rig(5, 1);
  // Two steps left put the edit position between 2 and 3. The backspaces then remove 2 and 1, and
  // the third finds nothing before it.
  rig.keys.type("1234").press(kLeftKey).press(kLeftKey).press(kBackspaceKey);
  rig.keys.press(kBackspaceKey)
      .press(kBackspaceKey)
      .press(kEnterKey);  // the second is at the start
  EXPECT_EQ(rig.io->keyboard.readNumber("N"), 34);
  EXPECT_EQ(rig.row(5), "N? 34");
  // Enter leaves the cursor behind the whole line, in column 6, although the edit position was at
  // the start in column 4.
  EXPECT_EQ(rig.cursor(), std::make_pair(5, 6));
  // The cursor followed the edit position at every key.
  const std::vector<std::pair<int, int>> cursors = {{5, 4}, {5, 5}, {5, 6}, {5, 7}, {5, 8},
                                                    {5, 7}, {5, 6}, {5, 5}, {5, 4}, {5, 4}};
  EXPECT_EQ(rig.keys.cursorAtWait, cursors);
}

TEST(NumberInput, escClearsTheLineOnTheScreenAndInTheBuffer) {
  NumberRig rig(5, 1);
  // Both halves show in the result: digits left in the buffer would change the value, and digits
  // left on the screen would trail behind the 12.
  rig.keys.type("99999").press(kEscKey).type("12").press(kEnterKey);
  EXPECT_EQ(rig.io->keyboard.readNumber("N"), 12);
  EXPECT_EQ(rig.row(5), "N? 12");
}

TEST(NumberInput, theArrowsMoveWithinTheLineAndTypingOverwrites) {
  NumberRig rig(5, 1);
  // Left at the start and Right at the end do nothing. Two steps back from the end of 123, the 9
  // replaces the 2; the next Right reaches the end, another stays there, and the 4 is appended.
  rig.keys.press(kLeftKey).type("123").press(kRightKey).press(kLeftKey).press(kLeftKey);
  rig.keys.type("9").press(kRightKey).press(kRightKey).type("4").press(kEnterKey);
  EXPECT_EQ(rig.io->keyboard.readNumber("N"), 1934);
  EXPECT_EQ(rig.row(5), "N? 1934");
  const std::vector<std::pair<int, int>> cursors = {{5, 4}, {5, 4}, {5, 5}, {5, 6}, {5, 7}, {5, 7},
                                                    {5, 6}, {5, 5}, {5, 6}, {5, 7}, {5, 7}, {5, 8}};
  EXPECT_EQ(rig.keys.cursorAtWait, cursors);
}

TEST(NumberInput, otherKeysAreIgnoredSilently) {
  NumberRig rig(5, 1);
  testing_support::SoundLog log(*rig.io, rig.host);
  // Two of these keys carry character codes, 9 and 1, so having a character is not enough to be
  // accepted. Unlike a full line, an ignored key makes no beep.
  rig.keys.type("4").press(extendedKey(machine::scan::kUp)).press(machine::Key{9, 15});
  rig.keys.press(extendedKey(machine::scan::kF1)).press(machine::Key{1, 30});
  rig.keys.press(extendedKey(machine::scan::kDelete)).type("2").press(kEnterKey);
  EXPECT_EQ(rig.io->keyboard.readNumber("N"), 42);
  EXPECT_EQ(rig.row(5), "N? 42");
  EXPECT_TRUE(log.queued.empty());
}

TEST(NumberInput, aLineWrappingOnRowTwentyFourScrollsAndIsStillEditedInPlace) {
  NumberRig rig(23, 1);
  rig.io->screen.printText("ABOVE", LineEnd::Keep);
  rig.io->screen.locate(24, 1);
  // After "Q? " the 37th character fills row 24 and scrolls; the 38th starts row 24 afresh.
  rig.keys.type(std::string(36, '0') + "12");
  rig.keys.press(kLeftKey).press(kLeftKey).press(kLeftKey);  // back onto the row above
  // The position is now before the last zero. Backspace removes the zero in front of it and the 5
  // overwrites the last one, leaving 34 zeros and 512. That is 37 characters, which with "Q? "
  // fill row 23 exactly and leave row 24 blank.
  rig.keys.press(kBackspaceKey).type("5").press(kEnterKey);
  EXPECT_EQ(rig.io->keyboard.readNumber("Q"), 512);
  EXPECT_EQ(rig.row(22), "ABOVE");
  EXPECT_EQ(rig.row(23), "Q? " + std::string(34, '0') + "512");
  EXPECT_EQ(rig.row(24), "");
  EXPECT_EQ(rig.cursor(), std::make_pair(24, 1));
  const std::vector<std::pair<int, int>> last = {{24, 2},  {24, 1},  {23, 40},
                                                 {23, 39}, {23, 38}, {23, 39}};
  // The last six positions are read back from the end, which needs at least six entries.
  ASSERT_GE(rig.keys.cursorAtWait.size(), last.size());
  EXPECT_EQ(std::vector(rig.keys.cursorAtWait.end() - 6, rig.keys.cursorAtWait.end()), last);
}

TEST(NumberInput, aLineBegunOnRowTwentyFiveKeepsItsStartThereAndRunsOnAbove) {
  NumberRig rig(25, 30);
  // Row 25 never scrolls: the first eight characters stay on it, the ninth goes to row 24.
  rig.keys.type("000000034").press(kLeftKey).press(kLeftKey).press(kLeftKey);
  rig.keys.type("5").press(kEnterKey);
  EXPECT_EQ(rig.io->keyboard.readNumber("X"), 534);
  EXPECT_EQ(rig.row(25), std::string(29, ' ') + "X? 00000053");
  EXPECT_EQ(rig.row(24), "4");
  EXPECT_EQ(rig.cursor(), std::make_pair(24, 2));
  // Stepping back over the wrap moves the cursor down a row, from the start of row 24 to the end
  // of row 25.
  const std::vector<std::pair<int, int>> last = {{24, 2}, {24, 1}, {25, 40}, {25, 39}, {25, 40}};
  EXPECT_EQ(std::vector(rig.keys.cursorAtWait.end() - 5, rig.keys.cursorAtWait.end()), last);
}

}  // namespace
