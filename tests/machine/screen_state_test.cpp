// Modes, widths, colours, clearing and the cursor of the screen model.

#include <gtest/gtest.h>

#include "machine/screen/screen.h"
#include "tests/machine/screen_fixture.h"

namespace {

using machine::CursorShape;
using machine::LineEnd;
using machine::Point;
using machine::Screen;
using machine::ScreenMode;
using machine::TextCell;
using screen_testing::GraphicsScreenTest;
using screen_testing::rowText;

// Looks at all 80 columns even when the width is 40, so after a change of width or mode the part
// of the grid out of use must be blank too.
bool allCellsAre(const Screen& screen, TextCell expected) {
  for (int row = 1; row <= Screen::kRows; ++row) {
    for (int column = 1; column <= Screen::kMaxColumns; ++column) {
      if (!(screen.cell(row, column) == expected)) return false;
    }
  }
  return true;
}

TEST(ScreenStart, isClearedEightyColumnTextInGreyOnBlack) {
  const Screen screen;
  EXPECT_EQ(screen.mode(), ScreenMode::Text);
  EXPECT_EQ(screen.width(), 80);
  EXPECT_EQ(screen.colourSwitch(), 0);
  EXPECT_EQ(screen.cursorRow(), 1);
  EXPECT_EQ(screen.cursorColumn(), 1);
  EXPECT_EQ(screen.cursorShape(), (CursorShape{true, 6, 7}));
  EXPECT_EQ(screen.textForeground(), 7);
  EXPECT_EQ(screen.textBackground(), 0);
  EXPECT_EQ(screen.drawingColour(), 3);
  EXPECT_FALSE(screen.keyLabelsHidden());
  EXPECT_TRUE(allCellsAre(screen, TextCell{' ', 7, 0}));
  EXPECT_TRUE(screen_testing::litPixels(screen).empty());
}

TEST(ScreenMode, askingForTheModeInForceKeepsTheScreen) {
  Screen screen;
  screen.setColours(4, 1);
  screen.printText("KEEP", LineEnd::Keep);
  // Taken after the print, so an equal value later means that neither call touched the screen,
  // whether the colour switch was left out or given as the 0 already in force.
  const auto revision = screen.revision();
  screen.setScreenMode(0);
  screen.setScreenMode(0, 0);
  EXPECT_EQ(rowText(screen, 1).substr(0, 4), "KEEP");
  EXPECT_EQ(screen.cursorColumn(), 5);
  EXPECT_EQ(screen.textForeground(), 4);
  EXPECT_EQ(screen.revision(), revision);

  screen.setScreenMode(1, 0);
  screen.plot(5, 5, 2);
  // Background 1 and palette 0 differ from the 0 and 1 that entering the graphics mode sets, so a
  // hidden reset would show. The plotted point does the same for the last point, which would
  // return to (160, 100).
  screen.setColours(1, 0);
  screen.setScreenMode(1, 0);
  EXPECT_EQ(screen.pixel(5, 5), 2);
  EXPECT_EQ(screen.background(), 1);
  EXPECT_EQ(screen.palette(), 0);
  EXPECT_EQ(screen.lastPoint(), (Point{5, 5}));
}

TEST(ScreenMode, enteringGraphicsClearsAndResetsColoursCursorAndLastPoint) {
  Screen screen;
  // Colours, position and text are all moved away from their starting values first, so that the
  // checks below see a reset and not an untouched default. Column 70 does not even exist at the
  // width of 40 that follows.
  screen.setColours(14, 2);
  screen.locate(10, 70);
  screen.printText("TEXT", LineEnd::Keep);
  screen.setScreenMode(1, 0);
  EXPECT_EQ(screen.mode(), ScreenMode::Graphics);
  EXPECT_EQ(screen.width(), 40);
  EXPECT_EQ(screen.colourSwitch(), 0);
  // The text colours go back to grey on black, although the blank cells of the graphics grid are
  // recorded as 3 on 0.
  EXPECT_EQ(screen.textForeground(), 7);
  EXPECT_EQ(screen.textBackground(), 0);
  EXPECT_EQ(screen.background(), 0);
  EXPECT_EQ(screen.palette(), 1);
  EXPECT_EQ(screen.cursorRow(), 1);
  EXPECT_EQ(screen.cursorColumn(), 1);
  EXPECT_EQ(screen.lastPoint(), (Point{160, 100}));
  // The grid of the graphics screen records its text as index 3 on 0.
  EXPECT_TRUE(allCellsAre(screen, TextCell{' ', 3, 0}));
  EXPECT_TRUE(screen_testing::litPixels(screen).empty());
}

TEST(ScreenMode, everyRealChangeClears) {
  struct Case {
    int fromMode, fromSwitch, toMode, toSwitch;
  };
  // Text colour off to colour on, graphics colour to colour off, and both directions across.
  for (const Case c : {Case{0, 0, 0, 1}, Case{1, 0, 1, 1}, Case{1, 0, 0, 0}, Case{0, 1, 1, 1}}) {
    Screen screen;
    // For the first case this call changes nothing, since a new screen is already in text mode
    // with the switch at 0. The text is printed afterwards, so the second call alone can remove
    // it.
    screen.setScreenMode(c.fromMode, c.fromSwitch);
    screen.locate(3, 4);
    screen.printText("X", LineEnd::Keep);
    screen.setScreenMode(c.toMode, c.toSwitch);
    // The character alone is compared, because the colours of a blank cell depend on the mode just
    // entered.
    EXPECT_EQ(screen.cell(3, 4).character, ' ') << c.fromMode << c.fromSwitch << c.toMode;
    EXPECT_EQ(screen.cursorRow(), 1);
    EXPECT_EQ(screen.cursorColumn(), 1);
    EXPECT_EQ(screen.colourSwitch(), c.toSwitch);
  }
}

TEST(ScreenMode, oneArgumentFormKeepsTheColourSwitch) {
  Screen screen;
  // The switch is set to 1 first because a new screen has 0, and a call that reset it would then
  // go unnoticed.
  screen.setScreenMode(0, 1);
  screen.setScreenMode(1);
  EXPECT_EQ(screen.mode(), ScreenMode::Graphics);
  EXPECT_EQ(screen.colourSwitch(), 1);
}

TEST(ScreenMode, textModeKeepsTheWidthItHadAndDrawingColourSurvives) {
  Screen screen;
  screen.setScreenMode(1, 0);
  screen.plot(0, 0, 1);
  screen.setScreenMode(0, 1);
  // Leaving the graphics mode does not bring back the 80 columns used before it: the 40 it set
  // stay in force until setTextWidth changes them.
  EXPECT_EQ(screen.width(), 40);
  EXPECT_EQ(screen.drawingColour(), 1);
  screen.setScreenMode(1, 0);
  EXPECT_EQ(screen.drawingColour(), 1);
  // Nothing drawn before survives a return to the graphics mode.
  EXPECT_EQ(screen.pixel(0, 0), 0);
}

TEST(ScreenWidth, changingTheWidthClearsAndKeepsTextColours) {
  Screen screen;
  screen.setColours(4, 1);
  // Column 60 lies beyond the new width, so both the old text and the cursor have to go.
  screen.locate(5, 60);
  screen.printText("AB", LineEnd::Keep);
  screen.setTextWidth(40);
  EXPECT_EQ(screen.width(), 40);
  EXPECT_EQ(screen.cursorRow(), 1);
  EXPECT_EQ(screen.cursorColumn(), 1);
  EXPECT_EQ(screen.textForeground(), 4);
  EXPECT_EQ(screen.textBackground(), 1);
  EXPECT_TRUE(allCellsAre(screen, TextCell{' ', 4, 1}));

  // The second half asks for the width already in force, which must not clear: the text printed
  // after the change is still there.
  screen.printText("STAYS", LineEnd::Keep);
  screen.setTextWidth(40);
  EXPECT_EQ(rowText(screen, 1).substr(0, 5), "STAYS");
}

TEST_F(GraphicsScreenTest, fortyColumnsChangeNothingAndEightyLeaveForText) {
  screen.plot(1, 1);
  screen.setTextWidth(40);
  EXPECT_EQ(screen.mode(), ScreenMode::Graphics);
  // The plot gave no colour, so the pixel has the drawing colour a new screen starts with, 3.
  // Finding it here shows that the request for 40 columns did not clear.
  EXPECT_EQ(screen.pixel(1, 1), 3);
  // The graphics screen is 40 columns wide, so 80 can be met by going back to text mode alone.
  screen.setTextWidth(80);
  EXPECT_EQ(screen.mode(), ScreenMode::Text);
  EXPECT_EQ(screen.width(), 80);
}

TEST(ScreenColours, textColoursApplyToLaterCharactersOnly) {
  Screen screen;
  screen.printText("A", LineEnd::Keep);
  const auto revision = screen.revision();
  screen.setColours(30, 5);
  // In text mode new colours alter nothing already shown, so the revision stays as it was.
  EXPECT_EQ(screen.revision(), revision);
  screen.printText("B", LineEnd::Keep);
  // With one argument the foreground alone changes; the background of 5 carries over to the "C".
  screen.setColours(2);
  screen.printText("C", LineEnd::Keep);
  EXPECT_EQ(screen.cell(1, 1), (TextCell{'A', 7, 0}));
  EXPECT_EQ(screen.cell(1, 2), (TextCell{'B', 30, 5}));
  EXPECT_EQ(screen.cell(1, 3), (TextCell{'C', 2, 5}));
}

TEST_F(GraphicsScreenTest, backgroundAndPaletteApplyAtOnce) {
  const auto revision = screen.revision();
  // The palette comes out as 0 for an argument of 4 and as 1 for 255, so values beyond 0 and 1 are
  // accepted but not stored as given. Unlike text colours, these act on the picture already drawn,
  // and the revision must rise at once.
  screen.setColours(9, 4);
  EXPECT_EQ(screen.background(), 9);
  EXPECT_EQ(screen.palette(), 0);
  EXPECT_GT(screen.revision(), revision);
  // Leaving out the second argument keeps the palette chosen before.
  screen.setColours(2);
  EXPECT_EQ(screen.background(), 2);
  EXPECT_EQ(screen.palette(), 0);
  screen.setColours(2, 255);
  EXPECT_EQ(screen.palette(), 1);
  // The text colours are not touched by the graphics form.
  EXPECT_EQ(screen.textForeground(), 7);
}

TEST(ScreenClear, blanksInTheCurrentColoursAndHomesTheCursor) {
  Screen screen;
  screen.locate(12, 30);
  screen.printText("GONE", LineEnd::Keep);
  // Set after the text is printed: the cleared cells must take the colours in force at the clear,
  // not those they were printed in.
  screen.setColours(1, 6);
  screen.clearScreen();
  EXPECT_TRUE(allCellsAre(screen, TextCell{' ', 1, 6}));
  EXPECT_EQ(screen.cursorRow(), 1);
  EXPECT_EQ(screen.cursorColumn(), 1);
}

TEST_F(GraphicsScreenTest, clearScreenBlanksPixelsAndCentresTheLastPoint) {
  // Covers the whole picture, so a pixel row or column that the clear missed would be found by
  // litPixels.
  screen.fillBox(0, 0, 319, 199, 2);
  screen.printText("Z", LineEnd::Keep);
  screen.clearScreen();
  EXPECT_TRUE(screen_testing::litPixels(screen).empty());
  EXPECT_EQ(screen.cell(1, 1), (TextCell{' ', 3, 0}));
  EXPECT_EQ(screen.lastPoint(), (Point{160, 100}));
}

TEST(ScreenCursor, locateAndShapeAreKeptAndShown) {
  Screen screen;
  auto revision = screen.revision();
  // The last cell of the screen is a valid position, and merely moving there neither wraps nor
  // scrolls. The move raises the screen's revision although it marks no picture row.
  screen.locate(25, 80);
  EXPECT_EQ(screen.cursorRow(), 25);
  EXPECT_EQ(screen.cursorColumn(), 80);
  EXPECT_GT(screen.revision(), revision);
  // Read again so that the change of shape has to raise the revision by itself, not on the
  // strength of the move before it.
  revision = screen.revision();
  screen.setCursorShape(0, 0, 31);
  // A first argument of 0 hides the cursor, and the two line numbers are kept as given, even 31.
  EXPECT_EQ(screen.cursorShape(), (CursorShape{false, 0, 31}));
  EXPECT_GT(screen.revision(), revision);
}

TEST(ScreenKeyLabels, hidingIsRememberedAndChangesNothingShown) {
  Screen screen;
  const auto revision = screen.revision();
  screen.hideKeyLabels();
  EXPECT_TRUE(screen.keyLabelsHidden());
  // The labels are a remembered flag here, so hiding them gives no reason to show the screen
  // again.
  EXPECT_EQ(screen.revision(), revision);
  EXPECT_TRUE(allCellsAre(screen, TextCell{' ', 7, 0}));
}

}  // namespace
