// Printing: the item-fits rule, control codes, glyphs, new lines and scrolling.

#include <gtest/gtest.h>

#include <string>

#include "machine/screen/glyphs.h"
#include "machine/screen/screen.h"
#include "tests/machine/screen_fixture.h"

namespace {

using machine::LineEnd;
using machine::Screen;
using machine::TextCell;
using screen_testing::GraphicsScreenTest;
using screen_testing::paddedRow;
using screen_testing::rowText;

// A 40-column text screen, as the game's text screens are.
class FortyColumnTest : public ::testing::Test {
 protected:
  // The change from the default 80 columns clears the screen and homes the cursor, so a test that
  // prints without a locate starts at row 1, column 1.
  FortyColumnTest() { screen.setTextWidth(40); }

  // Rows 1..25 labelled "R1".."R25" from column 1.
  void labelEveryRow() {
    for (int row = 1; row <= Screen::kRows; ++row) {
      screen.locate(row, 1);
      // Keep is needed here: ending the line on row 24 or 25 would scroll and shift the labels
      // already placed.
      screen.printText("R" + std::to_string(row), LineEnd::Keep);
    }
  }

  Screen screen;
};

// An item as wide as the row fits, and filling column 40 moves the cursor on at once even with
// Keep. Row 4 stays blank because the wrap itself prints nothing.
TEST_F(FortyColumnTest, fortyCharactersFromColumnOneFillTheRowAndWrapTheCursor) {
  const std::string full(40, 'W');
  screen.locate(3, 1);
  screen.printText(full, LineEnd::Keep);
  EXPECT_EQ(rowText(screen, 3), full);
  EXPECT_EQ(rowText(screen, 4), paddedRow(screen, ""));
  EXPECT_EQ(screen.cursorRow(), 4);
  EXPECT_EQ(screen.cursorColumn(), 1);
}

TEST_F(FortyColumnTest, anItemThatDoesNotFitStartsTheNextRow) {
  screen.locate(3, 37);
  screen.printNumber(150, LineEnd::Keep);  // " 150 " needs 5 columns, 4 are left
  EXPECT_EQ(rowText(screen, 3), paddedRow(screen, ""));
  EXPECT_EQ(rowText(screen, 4), paddedRow(screen, " 150 "));
  EXPECT_EQ(screen.cursorRow(), 4);
  // The item starts at column 1 of the new row and takes five columns, so the cursor ends on
  // column 6.
  EXPECT_EQ(screen.cursorColumn(), 6);

  // Four characters in the last four columns fit, and take the cursor to the next row.
  screen.locate(6, 37);
  screen.printText("ABCD", LineEnd::Keep);
  EXPECT_EQ(rowText(screen, 6).substr(36), "ABCD");
  EXPECT_EQ(screen.cursorRow(), 7);
  EXPECT_EQ(screen.cursorColumn(), 1);
}

TEST_F(FortyColumnTest, anItemLongerThanARowWrapsWithoutALeadingNewLine) {
  // This makes 42 characters, more than a row can hold. The item already starts at column 1, so
  // moving it down first would gain nothing: 40 go on row 2, two on row 3, and End then leads to
  // row 4.
  const std::string item = std::string(40, 'a') + "bc";
  screen.locate(2, 1);
  screen.printText(item, LineEnd::End);
  EXPECT_EQ(rowText(screen, 2), std::string(40, 'a'));
  EXPECT_EQ(rowText(screen, 3), paddedRow(screen, "bc"));
  EXPECT_EQ(screen.cursorRow(), 4);
  EXPECT_EQ(screen.cursorColumn(), 1);
}

TEST_F(FortyColumnTest, keepLeavesTheCursorBehindAndEndTakesANewLine) {
  screen.printText("AB", LineEnd::Keep);
  EXPECT_EQ(screen.cursorColumn(), 3);
  screen.printText("CD", LineEnd::End);
  EXPECT_EQ(rowText(screen, 1), paddedRow(screen, "ABCD"));
  EXPECT_EQ(screen.cursorRow(), 2);
  EXPECT_EQ(screen.cursorColumn(), 1);
  // An empty item still obeys End, which is how a blank line is made: the cursor goes from row 2
  // to row 3.
  screen.printText("", LineEnd::End);
  EXPECT_EQ(screen.cursorRow(), 3);
}

TEST_F(FortyColumnTest, endingALineOnRow24Or25ScrollsRowsOneTo24Only) {
  for (const int row : {24, 25}) {
    labelEveryRow();
    // The colours change after the labels are printed, so the blanks that scrolling brings in can
    // be told from older cells.
    screen.setColours(2, 5);
    screen.locate(row, 10);
    screen.printText("END", LineEnd::End);
    // Row 1 is gone, every other row moved up one; the new row 24 is blank.
    EXPECT_EQ(rowText(screen, 1), paddedRow(screen, "R2")) << row;
    EXPECT_EQ(rowText(screen, 22), paddedRow(screen, "R23")) << row;
    EXPECT_EQ(rowText(screen, 24), paddedRow(screen, "")) << row;
    // Column 40 is clear of both the labels and "END", so its colours can come from nothing but
    // the blanking of the new row.
    EXPECT_EQ(screen.cell(24, 40), (TextCell{' ', 2, 5})) << row;
    if (row == 24) {
      // "R24" and six blanks fill columns 1 to 9, which puts "END" at column 10 where it was
      // located.
      EXPECT_EQ(rowText(screen, 23), paddedRow(screen, "R24      END"));
      EXPECT_EQ(rowText(screen, 25), paddedRow(screen, "R25"));
    } else {
      EXPECT_EQ(rowText(screen, 23), paddedRow(screen, "R24"));
      EXPECT_EQ(rowText(screen, 25), paddedRow(screen, "R25      END"));
    }
    // Both cases end on row 24: from row 24 the scroll takes the place of a step down to row 25,
    // and from row 25 the cursor goes back up into the scrolling part.
    EXPECT_EQ(screen.cursorRow(), 24);
    EXPECT_EQ(screen.cursorColumn(), 1);
    // clearScreen blanks in the current colours, so grey on black is restored first. Otherwise the
    // second pass would start with cells already in 2 on 5, and the colour check on row 24 would
    // prove less.
    screen.setColours(7, 0);
    screen.clearScreen();
  }
}

TEST_F(FortyColumnTest, printingTheLastColumnOfRow25ScrollsAtOnce) {
  labelEveryRow();
  screen.locate(25, 40);
  screen.printText("!", LineEnd::Keep);
  // The character stays where it was printed, because the scroll that follows leaves row 25 alone.
  EXPECT_EQ(screen.cell(25, 40).character, '!');
  EXPECT_EQ(rowText(screen, 1), paddedRow(screen, "R2"));
  EXPECT_EQ(screen.cursorRow(), 24);
  EXPECT_EQ(screen.cursorColumn(), 1);
}

TEST_F(FortyColumnTest, everyOtherCodeIsItsGlyphNotAControl) {
  // The braces build the string from a list of characters, so the zero code is kept as the first
  // item. A string built from a plain literal would end there.
  const std::string codes{'\0', '\x01', '\x0e', '\x18', '\x19', '\x1a', '\x1b', '\x7f', '\xff'};
  screen.setColours(20, 3);
  screen.printText(codes, LineEnd::Keep);
  for (std::size_t i = 0; i < codes.size(); ++i) {
    const int column = static_cast<int>(i) + 1;
    // The cast matters for codes above 127: where char is signed, '\xff' is -1, and it must
    // compare as 255.
    EXPECT_EQ(screen.cell(1, column), (TextCell{static_cast<std::uint8_t>(codes[i]), 20, 3}))
        << "column " << column;
  }
  EXPECT_EQ(screen.cursorColumn(), static_cast<int>(codes.size()) + 1);
}

TEST_F(FortyColumnTest, lineFeedAndCarriageReturnTakeANewLine) {
  // A carriage return does not go back to the start of the same row. It moves down just as the
  // line feed does, so three rows hold one letter each.
  screen.printText("A\nB\rC", LineEnd::Keep);
  EXPECT_EQ(rowText(screen, 1), paddedRow(screen, "A"));
  EXPECT_EQ(rowText(screen, 2), paddedRow(screen, "B"));
  EXPECT_EQ(rowText(screen, 3), paddedRow(screen, "C"));
}

TEST_F(FortyColumnTest, formFeedClearsTheScreen) {
  screen.printText("OLD", LineEnd::End);
  // The first print left the cursor on row 2. "NEW" landing on row 1 shows that the form feed
  // homes the cursor as well as clearing, and that the rest of the item is still printed.
  screen.printText("\fNEW", LineEnd::Keep);
  EXPECT_EQ(rowText(screen, 1), paddedRow(screen, "NEW"));
  EXPECT_EQ(rowText(screen, 2), paddedRow(screen, ""));
  EXPECT_EQ(screen.cursorColumn(), 4);
}

TEST_F(FortyColumnTest, tabPrintsBlanksToTheNextStopOrTheNextRow) {
  struct Case {
    int fromColumn, toRow, toColumn;
  };
  // The stops are columns 9, 17, 25 and 33. A tab on a stop goes to the following one, so 9 leads
  // to 17, while 8 leads to 9 with a single blank. From 33 on no stop is left, and the tab runs
  // through column 40 to the next row.
  for (const Case c : {Case{1, 5, 9}, Case{8, 5, 9}, Case{9, 5, 17}, Case{24, 5, 25},
                       Case{32, 5, 33}, Case{33, 6, 1}, Case{40, 6, 1}}) {
    screen.locate(5, 1);
    // The row is filled with a visible character so that a tab which merely moved the cursor would
    // be noticed.
    screen.printText(std::string(40, '#'), LineEnd::Keep);
    screen.locate(5, c.fromColumn);
    screen.printText("\t", LineEnd::Keep);
    EXPECT_EQ(screen.cursorRow(), c.toRow) << "from " << c.fromColumn;
    EXPECT_EQ(screen.cursorColumn(), c.toColumn) << "from " << c.fromColumn;
    // The tab overwrote with blanks everything it passed.
    const int end = c.toRow == 5 ? c.toColumn : 41;
    // Columns count from 1 and string positions from 0, hence the minus one. From column 33 the
    // range is 33 to 40, eight blanks; from column 24 it is one blank.
    EXPECT_EQ(rowText(screen, 5).substr(c.fromColumn - 1, end - c.fromColumn),
              std::string(end - c.fromColumn, ' '))
        << "from " << c.fromColumn;
  }
}

TEST(ScreenTab, onEightyColumnsTheLastStopIs33) {
  Screen screen;
  // Columns 34 to 80 are free, yet the tab goes to the next row: the stops do not go on with the
  // wider screen.
  screen.locate(2, 34);
  screen.printText("\t", LineEnd::Keep);
  EXPECT_EQ(screen.cursorRow(), 3);
  EXPECT_EQ(screen.cursorColumn(), 1);
}

TEST_F(FortyColumnTest, cursorRightAndLeftMoveWithoutPrinting) {
  struct Case {
    const char* codes;
    int fromRow, fromColumn, toRow, toColumn;
  };
  // Code 1c moves right and 1d left. Both cross row ends, from column 40 to the next row's column
  // 1 and back, but stop at the two corners of the screen: (25, 40) and (1, 1) lead to themselves.
  const Case cases[] = {
      {"\x1c", 3, 5, 3, 6},     {"\x1c", 3, 40, 4, 1},        {"\x1c", 24, 40, 25, 1},
      {"\x1c", 25, 40, 25, 40}, {"\x1d", 3, 5, 3, 4},         {"\x1d", 3, 1, 2, 40},
      {"\x1d", 1, 1, 1, 1},     {"\x1c\x1c\x1d", 1, 1, 1, 2},
  };
  screen.printText("X", LineEnd::Keep);  // a cell that must stay untouched
  for (const Case& c : cases) {
    screen.locate(c.fromRow, c.fromColumn);
    screen.printText(c.codes, LineEnd::Keep);
    EXPECT_EQ(screen.cursorRow(), c.toRow) << c.fromRow << "," << c.fromColumn;
    EXPECT_EQ(screen.cursorColumn(), c.toColumn) << c.fromRow << "," << c.fromColumn;
  }
  EXPECT_EQ(rowText(screen, 1), paddedRow(screen, "X"));
  // Moving right off row 25 never scrolls.
  EXPECT_EQ(rowText(screen, 2), paddedRow(screen, ""));
}

class CountingBell : public machine::BellSink {
 public:
  void ringBell() override { ++rings; }
  int rings = 0;
};

TEST_F(FortyColumnTest, bellRingsTheSinkAndPrintsNothing) {
  CountingBell bell;
  screen.setBellSink(&bell);
  // The screen calls the sink while it prints, so the bell must be alive at this point. The code
  // takes no column: "B" follows directly after "A".
  screen.printText("A\aB\a", LineEnd::Keep);
  EXPECT_EQ(bell.rings, 2);
  EXPECT_EQ(rowText(screen, 1), paddedRow(screen, "AB"));
  EXPECT_EQ(screen.cursorColumn(), 3);
}

TEST_F(FortyColumnTest, bellWithoutASinkIsSilent) {
  screen.printText("\a", LineEnd::Keep);
  EXPECT_EQ(screen.cursorColumn(), 1);
}

// Whether the 8 x 8 pixels of a cell are the glyph of `code` in index 3 on index 0.
bool cellShowsGlyph(const Screen& screen, int row, int column, std::uint8_t code) {
  for (int line = 0; line < 8; ++line) {
    for (int x = 0; x < 8; ++x) {
      const bool lit = (machine::glyphRow(code, line) & (0x80 >> x)) != 0;
      // The highest bit of a glyph row is the leftmost pixel. Cell (2, 3) starts at pixel (16, 8),
      // as rows and columns count from 1. Unlit pixels are compared too, so a leftover background
      // fails the check.
      if (screen.pixel((column - 1) * 8 + x, (row - 1) * 8 + line) != (lit ? 3 : 0)) return false;
    }
  }
  return true;
}

TEST_F(GraphicsScreenTest, aCharacterRepaintsItsWholeCellInIndexThreeOnZero) {
  // Index 1 is neither of the two values a glyph writes, so any pixel of the cell that the print
  // skipped would show.
  screen.fillBox(0, 0, 319, 199, 1);
  screen.locate(2, 3);
  screen.printText("g", LineEnd::Keep);
  EXPECT_EQ(screen.cell(2, 3), (TextCell{'g', 3, 0}));
  EXPECT_TRUE(cellShowsGlyph(screen, 2, 3, 'g'));
  // The cells around it keep what was there.
  EXPECT_EQ(screen.pixel(15, 8), 1);
  // The cell covers x 16 to 23 and y 8 to 15; the four probes lie just outside its left, right,
  // top and bottom edges.
  EXPECT_EQ(screen.pixel(24, 15), 1);
  EXPECT_EQ(screen.pixel(16, 7), 1);
  EXPECT_EQ(screen.pixel(16, 16), 1);
}

TEST_F(GraphicsScreenTest, scrollingMovesPixelRowsUpAndLeavesRow25) {
  screen.plot(5, 10, 1);     // text row 2
  screen.plot(6, 190, 2);    // text row 24
  screen.plot(100, 195, 3);  // text row 25
  screen.locate(25, 1);
  screen.printText("Q", LineEnd::End);
  // Scrolling one text row moves pixels up by eight: y 10 becomes 2 and 190 becomes 182, while 195
  // lies in row 25 and stays.
  EXPECT_EQ(screen.pixel(5, 2), 1);
  EXPECT_EQ(screen.pixel(6, 182), 2);
  EXPECT_EQ(screen.pixel(100, 195), 3);
  EXPECT_EQ(screen.pixel(6, 190), 0);
  // Row 25 was printed on and stays; the grid scrolled with the pixels.
  EXPECT_EQ(screen.cell(25, 1).character, 'Q');
  EXPECT_TRUE(cellShowsGlyph(screen, 25, 1, 'Q'));
  // Pixel rows 184 to 191 are text row 24, which the scroll must leave blank across the full
  // width.
  for (int y = 184; y < 192; ++y) {
    for (int x = 0; x < Screen::kPixelWidth; ++x) ASSERT_EQ(screen.pixel(x, y), 0) << x << "," << y;
  }
}

TEST_F(GraphicsScreenTest, printingChangesTheRevision) {
  const auto revision = screen.revision();
  screen.printText("A", LineEnd::Keep);
  EXPECT_GT(screen.revision(), revision);
}

}  // namespace
