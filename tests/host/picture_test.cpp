// The picture a monitor shows for the screen model.

#include "host/output/picture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

#include "machine/screen/glyphs.h"
#include "machine/screen/screen.h"

namespace {

using host::BlinkPhase;
using host::graphicsColour;
using host::Picture;
using host::Rgb;
using machine::LineEnd;
using machine::Screen;

// Written out here so that the tests have values independent of the code they check. Each of 8 to
// 15 is the colour eight below it with 0x55 added to every component, except 14: colour 6 has its
// green lowered to 0x55, so adding would give FF AA 55 and not FF FF 55.
const Rgb kColours[16] = {
    {0x00, 0x00, 0x00}, {0x00, 0x00, 0xAA}, {0x00, 0xAA, 0x00}, {0x00, 0xAA, 0xAA},
    {0xAA, 0x00, 0x00}, {0xAA, 0x00, 0xAA}, {0xAA, 0x55, 0x00}, {0xAA, 0xAA, 0xAA},
    {0x55, 0x55, 0x55}, {0x55, 0x55, 0xFF}, {0x55, 0xFF, 0x55}, {0x55, 0xFF, 0xFF},
    {0xFF, 0x55, 0x55}, {0xFF, 0x55, 0xFF}, {0xFF, 0xFF, 0x55}, {0xFF, 0xFF, 0xFF},
};

// The first flag shows blinking text and the second the cursor.
constexpr BlinkPhase kAllShown{true, true};

TEST(Picture, theSixteenStandardColours) {
  for (int i = 0; i < 16; ++i) EXPECT_EQ(host::standardColours()[i], kColours[i]) << i;
}

TEST(Picture, graphicsIndicesShowTheBackgroundAndThePaletteSets) {
  struct Case {
    int background, palette;
    int colours[4];
  };
  // Index 0 is the background itself. The others are 2, 4, 6 in palette 0 and 3, 5, 7 in palette
  // 1, each 8 higher when the background is 8 or more: background 9 with palette 0 gives 9, 10,
  // 12, 14.
  const Case cases[] = {
      {0, 0, {0, 2, 4, 6}},      {0, 1, {0, 3, 5, 7}},    {1, 1, {1, 3, 5, 7}},
      {7, 0, {7, 2, 4, 6}},      {8, 0, {8, 10, 12, 14}}, {8, 1, {8, 11, 13, 15}},
      {15, 1, {15, 11, 13, 15}}, {9, 0, {9, 10, 12, 14}},
  };
  for (const Case& c : cases) {
    for (int index = 0; index < 4; ++index) {
      EXPECT_EQ(graphicsColour(index, c.background, c.palette), kColours[c.colours[index]])
          << "background " << c.background << " palette " << c.palette << " index " << index;
    }
  }
}

TEST(Picture, textBlinksSixteenFramesAndTheCursorEight) {
  // Frame n begins at ceil(n * 10^9 / 60) ns.
  const auto frameStart = [](std::int64_t n) { return (n * 1'000'000'000 + 59) / 60; };
  EXPECT_EQ(host::blinkPhaseAt(0), (BlinkPhase{true, true}));
  // Frame 8 begins at 133,333,334 ns, rounded up from 133,333,333.3, so one nanosecond earlier
  // still belongs to frame 7.
  EXPECT_EQ(host::blinkPhaseAt(frameStart(8) - 1), (BlinkPhase{true, true}));
  EXPECT_EQ(host::blinkPhaseAt(frameStart(8)), (BlinkPhase{true, false}));
  EXPECT_EQ(host::blinkPhaseAt(frameStart(16) - 1), (BlinkPhase{true, false}));
  EXPECT_EQ(host::blinkPhaseAt(frameStart(16)), (BlinkPhase{false, true}));
  EXPECT_EQ(host::blinkPhaseAt(frameStart(24)), (BlinkPhase{false, false}));
  EXPECT_EQ(host::blinkPhaseAt(frameStart(32)), (BlinkPhase{true, true}));
  // Far into a run the frames are still counted exactly: 10^9 s is frame 6 * 10^10.
  const std::int64_t late = 1'000'000'000LL * 1'000'000'000LL;
  // 6 * 10^10 is a multiple of 32, the length of the full cycle, so the phase is that of frame 0.
  // Multiplying these 10^18 ns by 60 would overflow 64 bits.
  EXPECT_EQ(host::blinkPhaseAt(late), (BlinkPhase{true, true}));
  EXPECT_EQ(host::blinkPhaseAt(late + frameStart(16)), (BlinkPhase{false, true}));
}

class PictureTest : public ::testing::Test {
 protected:
  Screen screen;
  std::unique_ptr<Picture> picture = std::make_unique<Picture>();
};

TEST_F(PictureTest, theGraphicsScreenShowsEachIndexInItsColour) {
  screen.setScreenMode(1, 0);
  screen.setColours(9, 0);
  screen.plot(0, 0, 1);
  screen.plot(319, 0, 2);
  screen.plot(0, 199, 3);
  host::renderPicture(screen, kAllShown, *picture);
  EXPECT_EQ(picture->width, 320);
  EXPECT_EQ(picture->at(0, 0), kColours[10]);
  EXPECT_EQ(picture->at(319, 0), kColours[12]);
  EXPECT_EQ(picture->at(0, 199), kColours[14]);
  EXPECT_EQ(picture->at(160, 100), kColours[9]);
}

// Whether the cell at (row, column) shows the glyph of `code` in `ink` on `paper`.
bool cellShows(const Picture& picture, int row, int column, std::uint8_t code, Rgb ink, Rgb paper) {
  // Rows and columns count from 1 and pixels from 0, so cell (3, 5) begins at x 32, y 16. The top
  // bit of a glyph row is its leftmost pixel.
  for (int line = 0; line < 8; ++line) {
    for (int x = 0; x < 8; ++x) {
      const bool lit = (machine::glyphRow(code, line) & (0x80 >> x)) != 0;
      if (picture.at((column - 1) * 8 + x, (row - 1) * 8 + line) != (lit ? ink : paper)) {
        return false;
      }
    }
  }
  return true;
}

TEST_F(PictureTest, textCellsShowTheirGlyphWithOnlyTheLowBackgroundColours) {
  screen.setTextWidth(40);
  // The cursor is turned off because it would cover scan lines of a cell and spoil the glyph
  // comparison.
  screen.setCursorShape(0, 6, 7);
  screen.setColours(14, 9);  // yellow on light blue, which shows as blue
  screen.locate(3, 5);
  screen.printText("A", LineEnd::Keep);
  host::renderPicture(screen, kAllShown, *picture);
  EXPECT_EQ(picture->width, 320);
  // Only the low three bits of the background count here: 9 & 7 is 1.
  EXPECT_TRUE(cellShows(*picture, 3, 5, 'A', kColours[14], kColours[1]));
  EXPECT_TRUE(cellShows(*picture, 1, 1, ' ', kColours[7], kColours[0]));

  screen.setTextWidth(80);
  screen.locate(25, 80);
  screen.setColours(15, 4);
  // Printing into the last cell must not scroll the screen, or the glyph would be found on row 24.
  // Code 1 has to appear as a glyph too, not act as a control character.
  screen.printText("\x01", LineEnd::Keep);
  host::renderPicture(screen, kAllShown, *picture);
  EXPECT_EQ(picture->width, 640);
  EXPECT_TRUE(cellShows(*picture, 25, 80, 1, kColours[15], kColours[4]));
}

TEST_F(PictureTest, blinkingTextHidesInTheHiddenHalf) {
  screen.setCursorShape(0, 6, 7);
  // Adding 16 to the foreground makes the text blink; the colour shown is still 12.
  screen.setColours(16 + 12, 2);
  screen.printText("B", LineEnd::Keep);
  host::renderPicture(screen, BlinkPhase{true, true}, *picture);
  EXPECT_TRUE(cellShows(*picture, 1, 1, 'B', kColours[12], kColours[2]));
  host::renderPicture(screen, BlinkPhase{false, true}, *picture);
  // In the hidden half the cell keeps its background, so it looks like a space.
  EXPECT_TRUE(cellShows(*picture, 1, 1, ' ', kColours[12], kColours[2]));
}

TEST_F(PictureTest, theTextCursorCoversItsScanLinesInTheCellsForeground) {
  screen.setTextWidth(40);
  screen.setColours(5, 0);
  // The cursor takes the foreground of the cell it stands on, so the cells are cleared while 5 is
  // the current colour.
  screen.clearScreen();
  screen.locate(2, 3);
  // Renders in the given phase and returns a mask with bit n set when line n of cell (2, 3), which
  // begins at x 16, y 8, is solid in colour 5. The cell is blank, so only the cursor can make a
  // line solid.
  const auto cursorLines = [&](BlinkPhase phase) {
    host::renderPicture(screen, phase, *picture);
    int lines = 0;
    for (int line = 0; line < 8; ++line) {
      bool solid = true;
      for (int x = 0; x < 8; ++x) solid = solid && picture->at(16 + x, 8 + line) == kColours[5];
      if (solid) lines |= 1 << line;
    }
    return lines;
  };
  EXPECT_EQ(cursorLines(kAllShown), 0b1100'0000);  // lines 6 and 7
  EXPECT_EQ(cursorLines(BlinkPhase{true, false}), 0);
  screen.setCursorShape(1, 2, 31);  // clamped to the cell
  EXPECT_EQ(cursorLines(kAllShown), 0b1111'1100);
  screen.setCursorShape(1, 5, 3);  // first after last: no cursor
  EXPECT_EQ(cursorLines(kAllShown), 0);
  screen.setCursorShape(0, 0, 7);
  EXPECT_EQ(cursorLines(kAllShown), 0);
}

TEST_F(PictureTest, theGraphicsScreenHasNoTextCursor) {
  screen.setScreenMode(1, 0);
  host::renderPicture(screen, kAllShown, *picture);
  // These are the pixels of the first text cell, where a cursor at row 1, column 1 would show.
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 8; ++x) EXPECT_EQ(picture->at(x, y), kColours[0]);
  }
}

}  // namespace
