// The picture rows each change of the screen marks: every row whose pixels or cells changed
// carries a newer revision, so that a present converting only the marked rows misses nothing,
// and an operation marks no row beyond the band it can reach.

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <vector>

#include "machine/screen/screen.h"

namespace {

using machine::LineEnd;
using machine::Screen;

// One call to try on a freshly prepared screen, with the rows it is allowed to mark. The range is
// a permission: a row inside it has to be marked just when its content changed.
struct Case {
  const char* name;
  bool graphics;
  std::function<void(Screen&)> call;
  // The picture rows [first, end) that the call may mark.
  int first;
  // Equal bounds, such as 0 and 0, give an empty range, so the call may mark nothing at all.
  int end;
};

// Something on the screen to change: in the graphics mode a circle of radius 40 (rows 67..133)
// with text beside it, in the text mode a line of text on row 5.
void prepare(Screen& screen, bool graphics) {
  // The mode must be set before anything is drawn, since entering the graphics mode clears the
  // screen.
  if (graphics) {
    screen.setScreenMode(1, 0);
    screen.drawCircle(160, 100, 40, 2);
  }
  screen.locate(5, 7);
  screen.printText("SOMETHING", LineEnd::Keep);
}

// A 21 x 21 image of index 3, captured from a filled box.
std::array<std::uint8_t, 130> solidImage() {
  // The image is drawn on a screen of its own, so making it inside a case leaves no marks on the
  // screen under test.
  Screen source;
  source.setScreenMode(1, 0);
  source.fillBox(0, 0, 20, 20, 3);
  std::array<std::uint8_t, 130> image{};
  source.captureImage(0, 0, 20, 20, image);
  return image;
}

// Compares one picture row with the copies taken before the call. A changed cell counts for all
// eight picture rows it covers, even where the pixels are equal, so a text change must mark the
// whole height of its row.
bool rowChanged(const Screen& screen, int y, const std::vector<std::uint8_t>& pixels,
                const std::vector<machine::TextCell>& cells) {
  for (int x = 0; x < Screen::kPixelWidth; ++x) {
    if (screen.pixel(x, y) != pixels[static_cast<std::size_t>(y * Screen::kPixelWidth + x)]) {
      return true;
    }
  }
  // Text rows count from 1 and are eight picture rows high: y 39 belongs to text row 5 and y 40 to
  // row 6.
  const int row = y / 8 + 1;
  for (int column = 1; column <= Screen::kMaxColumns; ++column) {
    const auto at = static_cast<std::size_t>((row - 1) * Screen::kMaxColumns + column - 1);
    if (!(screen.cell(row, column) == cells[at])) return true;
  }
  return false;
}

TEST(ScreenRowRevisionTest, everyChangedRowIsMarkedAndNoRowBeyondTheCallsReach) {
  // The bounds follow from the geometry, with the end one past the last row. A line from y 30 to y
  // 40 gives 30 and 41. The circle of radius 20 reaches 17 rows up and down, so round y 100 it
  // gives 83 and 118, and round y 195 the end is cut off at 200.
  const std::vector<Case> cases = {
      {"plot", true, [](Screen& s) { s.plot(10, 50, 1); }, 50, 51},
      {"plot off the screen", true, [](Screen& s) { s.plot(-1, 50, 1); }, 0, 0},
      {"line", true, [](Screen& s) { s.drawLine(0, 30, 300, 40, 1); }, 30, 41},
      {"line with an end above the screen", true, [](Screen& s) { s.drawLine(10, -50, 30, 20); }, 0,
       21},
      {"box", true, [](Screen& s) { s.fillBox(50, 70, 5, 60, 1); }, 60, 71},
      {"circle", true, [](Screen& s) { s.drawCircle(100, 100, 20, 3); }, 83, 118},
      {"circle over the bottom edge", true, [](Screen& s) { s.drawCircle(100, 195, 20, 3); }, 178,
       200},
      {"paint inside the circle", true, [](Screen& s) { s.paint(160, 100, 1, 2); }, 67, 134},
      {"turtle", true,
       [](Screen& s) {
         // The plot sets the point the turtle starts from. Going down 10 reaches y 160, the lowest
         // row touched, so the end is 161.
         s.plot(10, 150);
         s.drawTurtle("D10R40U5");
       },
       150, 161},
      {"image", true, [](Screen& s) { s.putImageXor(solidImage(), 30, 150); }, 150, 171},
      {"image put twice", true,
       [](Screen& s) {
         // The second XOR restores the pixels, so no row has to differ afterwards, but the 21 rows
         // from 150 may still be marked.
         s.putImageXor(solidImage(), 30, 150);
         s.putImageXor(solidImage(), 30, 150);
       },
       150, 171},
      {"text on the graphics screen", true,
       [](Screen& s) {
         // Text row 20 starts at picture row 19 * 8 = 152.
         s.locate(20, 3);
         s.printText("AB", LineEnd::Keep);
       },
       152, 160},
      {"graphics colours", true, [](Screen& s) { s.setColours(1, 0); }, 0, 200},
      {"graphics scroll", true,
       [](Screen& s) {
         // The scroll moves 24 text rows, 24 * 8 = 192 picture rows, and row 25 below them must
         // stay unmarked.
         s.locate(24, 1);
         s.printText("X", LineEnd::End);
       },
       0, 192},
      {"text", false,
       [](Screen& s) {
         s.locate(5, 7);
         s.printText("HI", LineEnd::Keep);
       },
       32, 40},
      {"text wrapping onto the next row", false,
       [](Screen& s) {
         // Two columns are left for three characters, so the item moves to row 4. The range spans
         // both text rows, 16 to 31.
         s.locate(3, 79);
         s.printText("ABC", LineEnd::Keep);
       },
       16, 32},
      {"text scroll", false,
       [](Screen& s) {
         s.locate(24, 1);
         s.printText("X", LineEnd::End);
       },
       0, 192},
      {"the last row, which does not scroll", false,
       [](Screen& s) {
         s.locate(25, 1);
         s.printText("X", LineEnd::Keep);
       },
       192, 200},
      {"cursor moved", false, [](Screen& s) { s.locate(10, 10); }, 0, 0},
      {"cursor shape", false, [](Screen& s) { s.setCursorShape(1, 0, 7); }, 0, 0},
      {"cursor keys", false, [](Screen& s) { s.printText("\x1c\x1d\x1d", LineEnd::Keep); }, 0, 0},
      {"text colours", false, [](Screen& s) { s.setColours(14, 1); }, 0, 0},
      {"clear", false, [](Screen& s) { s.clearScreen(); }, 0, 200},
      {"width", false, [](Screen& s) { s.setTextWidth(40); }, 0, 200},
      {"mode", false, [](Screen& s) { s.setScreenMode(1, 0); }, 0, 200},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Screen screen;
    prepare(screen, c.graphics);
    // Taken after the preparation, so that the marks it made do not count as marks of the call.
    const std::uint64_t before = screen.revision();
    const std::vector<std::uint8_t> pixels(screen.pixels().begin(), screen.pixels().end());
    std::vector<machine::TextCell> cells;
    for (int row = 1; row <= Screen::kRows; ++row) {
      for (int column = 1; column <= Screen::kMaxColumns; ++column) {
        // The cells are stored row by row, 80 to a row whatever the width in force, which is the
        // order rowChanged indexes them in.
        cells.push_back(screen.cell(row, column));
      }
    }
    c.call(screen);
    for (int y = 0; y < Screen::kPixelHeight; ++y) {
      const bool marked = screen.rowRevision(y) > before;
      if (rowChanged(screen, y, pixels, cells)) {
        EXPECT_TRUE(marked) << "row " << y << " changed";
      }
      if (y < c.first || y >= c.end) {
        EXPECT_FALSE(marked) << "row " << y;
      }
      // A row newer than the screen itself would still look changed to a caller that had just
      // noted the screen's revision.
      EXPECT_LE(screen.rowRevision(y), screen.revision()) << "row " << y;
    }
  }
}

}  // namespace
