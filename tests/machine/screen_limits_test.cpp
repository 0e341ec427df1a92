// Every argument limit of the screen services: just outside raises "Illegal function call" at
// the operation's own place and changes nothing; just inside works.

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string_view>
#include <vector>

#include "machine/screen/screen.h"
#include "tests/machine/screen_fixture.h"

namespace {

using machine::Screen;
using machine::ScreenOperation;
using Op = ScreenOperation;

// The layouts a case can start from. Text80 is what a newly built Screen already has, so prepare
// makes no mode or width call for it.
enum class Start { Text80, Text40, Graphics };

// One call to try on a prepared screen. The name appears in the failure message, and the outside
// test expects the fatal error to carry the place of the given operation.
struct Case {
  const char* name;
  Start start;
  std::function<void(Screen&)> call;
  Op operation;
};

// Everything a call could change.
struct Snapshot {
  // Copies the values instead of keeping a reference to the screen, so a snapshot stays as it was
  // when the screen is changed later.
  explicit Snapshot(const Screen& s)
      : revision(s.revision()),
        mode(s.mode()),
        width(s.width()),
        colourSwitch(s.colourSwitch()),
        cursor{s.cursorRow(), s.cursorColumn()},
        shape(s.cursorShape()),
        textColours{s.textForeground(), s.textBackground()},
        graphicsColours{s.background(), s.palette()},
        drawingColour(s.drawingColour()),
        lastPoint(s.lastPoint()),
        pixels(s.pixels().begin(), s.pixels().end()) {
    // Rows and columns count from 1. The columns run to kMaxColumns whatever the current width, so
    // a change to cells beyond column 40 of a narrow screen is noticed too.
    for (int row = 1; row <= Screen::kRows; ++row) {
      for (int column = 1; column <= Screen::kMaxColumns; ++column) {
        cells.push_back(s.cell(row, column));
      }
    }
  }
  // The defaulted comparison goes through all members, so a field added below joins the check by
  // itself, provided the constructor fills it and its type has an equality operator.
  bool operator==(const Snapshot&) const = default;

  // With the counter included, a refused call fails the test even if it redraws exactly the same
  // picture, as long as it moves the revision.
  std::uint64_t revision;
  machine::ScreenMode mode;
  int width;
  int colourSwitch;
  std::array<int, 2> cursor;
  machine::CursorShape shape;
  // The text and graphics colours are recorded separately, because setColours reads its arguments
  // differently in the two modes and a refused call must leave both sets alone.
  std::array<int, 2> textColours;
  std::array<int, 2> graphicsColours;
  int drawingColour;
  machine::Point lastPoint;
  std::vector<std::uint8_t> pixels;
  std::vector<machine::TextCell> cells;
};

// A screen in the given mode with something on it to lose.
void prepare(Screen& screen, Start start) {
  // The mode or width comes first, so that the text below is printed in the layout under test. The
  // circle also gives the last point and the drawing colour values that a stray change would
  // disturb.
  if (start == Start::Graphics) {
    screen.setScreenMode(1, 0);
    screen.drawCircle(160, 100, 40, 2);
  } else if (start == Start::Text40) {
    screen.setTextWidth(40);
  }
  // Nine characters from column 7 end at column 15, which fits both widths. The cursor is thereby
  // moved off its starting cell, so a call that resets it would be caught.
  screen.locate(5, 7);
  screen.printText("SOMETHING", machine::LineEnd::Keep);
}

std::array<std::uint8_t, 134> cursorBuffer() {
  // The header of a 21 x 21 picture: 42 bits wide and 21 rows high, low byte first. The remaining
  // bytes are zero, so the buffer is well formed and a call using it in text mode can be refused
  // for the mode alone.
  std::array<std::uint8_t, 134> buffer{42, 0, 21, 0};
  return buffer;
}

// Each case has one thing wrong, either an argument one step or so past its limit or the mode,
// with the other arguments valid. Otherwise a refusal could come from a different check than the
// one named. The table is built at the first call and then kept, so returning a reference is
// sound.
const std::vector<Case>& outsideCases() {
  // What setColours accepts depends on the mode: in text a foreground of 0..31 and a background of
  // 0..15, in graphics a background of 0..15 and a palette of 0..255. That is why 16 as the first
  // argument appears only with a graphics start.
  static const std::vector<Case> cases = {
      {"mode -1", Start::Text80, [](Screen& s) { s.setScreenMode(-1); }, Op::SetScreenMode},
      {"mode 2", Start::Text80, [](Screen& s) { s.setScreenMode(2, 0); }, Op::SetScreenMode},
      {"switch -1", Start::Text80, [](Screen& s) { s.setScreenMode(1, -1); }, Op::SetScreenMode},
      {"switch 256", Start::Text80, [](Screen& s) { s.setScreenMode(0, 256); }, Op::SetScreenMode},
      {"width 39", Start::Text80, [](Screen& s) { s.setTextWidth(39); }, Op::SetTextWidth},
      {"width 41", Start::Text80, [](Screen& s) { s.setTextWidth(41); }, Op::SetTextWidth},
      {"width 79", Start::Text40, [](Screen& s) { s.setTextWidth(79); }, Op::SetTextWidth},
      {"width 81", Start::Graphics, [](Screen& s) { s.setTextWidth(81); }, Op::SetTextWidth},
      {"width 0", Start::Text80, [](Screen& s) { s.setTextWidth(0); }, Op::SetTextWidth},
      {"foreground -1", Start::Text80, [](Screen& s) { s.setColours(-1); }, Op::SetColours},
      {"foreground 32", Start::Text80, [](Screen& s) { s.setColours(32, 0); }, Op::SetColours},
      {"background -1", Start::Text80, [](Screen& s) { s.setColours(7, -1); }, Op::SetColours},
      {"background 16", Start::Text80, [](Screen& s) { s.setColours(7, 16); }, Op::SetColours},
      {"graphics bg -1", Start::Graphics, [](Screen& s) { s.setColours(-1); }, Op::SetColours},
      {"graphics bg 16", Start::Graphics, [](Screen& s) { s.setColours(16, 1); }, Op::SetColours},
      {"palette -1", Start::Graphics, [](Screen& s) { s.setColours(0, -1); }, Op::SetColours},
      {"palette 256", Start::Graphics, [](Screen& s) { s.setColours(0, 256); }, Op::SetColours},
      {"row 0", Start::Text80, [](Screen& s) { s.locate(0, 1); }, Op::Locate},
      {"row 26", Start::Text80, [](Screen& s) { s.locate(26, 1); }, Op::Locate},
      {"column 0", Start::Text80, [](Screen& s) { s.locate(1, 0); }, Op::Locate},
      {"column 81", Start::Text80, [](Screen& s) { s.locate(1, 81); }, Op::Locate},
      {"column 41 of 40", Start::Text40, [](Screen& s) { s.locate(1, 41); }, Op::Locate},
      {"graphics column 41", Start::Graphics, [](Screen& s) { s.locate(25, 41); }, Op::Locate},
      {"shown 2", Start::Text80, [](Screen& s) { s.setCursorShape(2, 6, 7); }, Op::SetCursorShape},
      {"shown -1", Start::Text80, [](Screen& s) { s.setCursorShape(-1, 6, 7); },
       Op::SetCursorShape},
      {"first -1", Start::Text80, [](Screen& s) { s.setCursorShape(1, -1, 7); },
       Op::SetCursorShape},
      {"first 32", Start::Text80, [](Screen& s) { s.setCursorShape(1, 32, 7); },
       Op::SetCursorShape},
      {"last 32", Start::Text80, [](Screen& s) { s.setCursorShape(1, 6, 32); }, Op::SetCursorShape},
      // Graphics operations need the graphics mode.
      {"plot in text", Start::Text40, [](Screen& s) { s.plot(1, 1); }, Op::Plot},
      {"line in text", Start::Text80, [](Screen& s) { s.drawLine(0, 0, 5, 5); }, Op::DrawLine},
      {"box in text", Start::Text80, [](Screen& s) { s.fillBox(0, 0, 5, 5); }, Op::FillBox},
      {"circle in text", Start::Text80, [](Screen& s) { s.drawCircle(9, 9, 3); }, Op::DrawCircle},
      {"paint in text", Start::Text80, [](Screen& s) { s.paint(9, 9, 1); }, Op::Paint},
      {"turtle in text", Start::Text80, [](Screen& s) { s.drawTurtle("R5"); }, Op::DrawTurtle},
      {"capture in text", Start::Text80,
       [](Screen& s) {
         // A named buffer is used because the capture writes into it. The 21 x 21 area needs 130
         // of its 134 bytes, so its size gives no cause for refusal.
         auto buffer = cursorBuffer();
         s.captureImage(0, 0, 20, 20, buffer);
       },
       Op::CaptureImage},
      {"put in text", Start::Text80, [](Screen& s) { s.putImageXor(cursorBuffer(), 0, 0); },
       Op::PutImageXor},
      // Colour arguments are 0..255.
      {"plot colour -1", Start::Graphics, [](Screen& s) { s.plot(1, 1, -1); }, Op::Plot},
      {"plot colour 256", Start::Graphics, [](Screen& s) { s.plot(1, 1, 256); }, Op::Plot},
      {"line colour 256", Start::Graphics, [](Screen& s) { s.drawLine(0, 0, 9, 9, 256); },
       Op::DrawLine},
      {"line colour -1", Start::Graphics, [](Screen& s) { s.drawLine(0, 0, 9, 9, -1); },
       Op::DrawLine},
      {"box colour 256", Start::Graphics, [](Screen& s) { s.fillBox(0, 0, 9, 9, 256); },
       Op::FillBox},
      {"box colour -1", Start::Graphics, [](Screen& s) { s.fillBox(0, 0, 9, 9, -1); }, Op::FillBox},
      {"circle colour 256", Start::Graphics, [](Screen& s) { s.drawCircle(9, 9, 3, 256); },
       Op::DrawCircle},
      {"circle colour -1", Start::Graphics, [](Screen& s) { s.drawCircle(9, 9, 3, -1); },
       Op::DrawCircle},
      {"radius -1", Start::Graphics, [](Screen& s) { s.drawCircle(9, 9, -1); }, Op::DrawCircle},
      {"fill colour 256", Start::Graphics, [](Screen& s) { s.paint(9, 9, 256, 3); }, Op::Paint},
      {"fill colour -1", Start::Graphics, [](Screen& s) { s.paint(9, 9, -1, 3); }, Op::Paint},
      {"border colour 256", Start::Graphics, [](Screen& s) { s.paint(9, 9, 1, 256); }, Op::Paint},
      {"border colour -1", Start::Graphics, [](Screen& s) { s.paint(9, 9, 1, -1); }, Op::Paint},
  };
  return cases;
}

// The counterpart of outsideCases, with arguments on the limits themselves. Some cases chain
// several calls, and an exception from one of them fails the case.
const std::vector<Case>& insideCases() {
  static const std::vector<Case> cases = {
      {"mode 0", Start::Graphics, [](Screen& s) { s.setScreenMode(0); }, Op::SetScreenMode},
      {"mode 1", Start::Text80, [](Screen& s) { s.setScreenMode(1); }, Op::SetScreenMode},
      {"switch 255", Start::Text80, [](Screen& s) { s.setScreenMode(0, 255); }, Op::SetScreenMode},
      {"width 40", Start::Text80, [](Screen& s) { s.setTextWidth(40); }, Op::SetTextWidth},
      {"width 80", Start::Text40, [](Screen& s) { s.setTextWidth(80); }, Op::SetTextWidth},
      {"colours 0 0", Start::Text80, [](Screen& s) { s.setColours(0, 0); }, Op::SetColours},
      {"colours 31 15", Start::Text80, [](Screen& s) { s.setColours(31, 15); }, Op::SetColours},
      {"graphics 15 255", Start::Graphics, [](Screen& s) { s.setColours(15, 255); },
       Op::SetColours},
      {"graphics 0 0", Start::Graphics, [](Screen& s) { s.setColours(0, 0); }, Op::SetColours},
      {"corner cells", Start::Text80,
       [](Screen& s) {
         // The two opposite corners of the 80-column grid cover the lowest and highest row and
         // column in two calls.
         s.locate(1, 1);
         s.locate(25, 80);
       },
       Op::Locate},
      {"column 40 of 40", Start::Text40, [](Screen& s) { s.locate(25, 40); }, Op::Locate},
      {"graphics column 40", Start::Graphics, [](Screen& s) { s.locate(25, 40); }, Op::Locate},
      {"shape limits", Start::Text80,
       [](Screen& s) {
         // Both shape lines take 0..31, so these two calls touch the lower and upper limit of
         // each, and of the shown switch as well.
         s.setCursorShape(0, 0, 0);
         s.setCursorShape(1, 31, 31);
       },
       Op::SetCursorShape},
      {"colours 0 and 255", Start::Graphics,
       [](Screen& s) {
         // The limit of a colour argument is 255 although a pixel holds an index of 0..3: plotting
         // with 255 draws its low two bits, which are 3.
         s.plot(1, 1, 0);
         s.plot(1, 1, 255);
         s.drawLine(0, 0, 9, 9, 255);
         s.fillBox(0, 0, 9, 9, 255);
         s.drawCircle(9, 9, 3, 255);
         // This starts on a pixel the box above has already filled with the same colour, so the
         // start is itself a border pixel.
         s.paint(9, 9, 255, 255);
         // Far from the box, circle and text, this pixel is still index 0, which is both the fill
         // and the border colour here.
         s.paint(300, 190, 0, 0);
       },
       Op::Plot},
      {"radius 0", Start::Graphics, [](Screen& s) { s.drawCircle(9, 9, 0); }, Op::DrawCircle},
      {"capture the corners", Start::Graphics,
       [](Screen& s) {
         auto buffer = cursorBuffer();
         // Equal corners are a picture of one pixel, which takes 5 bytes.
         s.captureImage(0, 0, 0, 0, buffer);
         // From the last pixel back to (299, 179) is 21 pixels each way, so the 134 bytes are
         // enough, with the corners given in reverse.
         s.captureImage(319, 199, 299, 179, buffer);
       },
       Op::CaptureImage},
  };
  return cases;
}

TEST(ScreenLimits, justOutsideRaisesTheFatalErrorAndChangesNothing) {
  for (const Case& c : outsideCases()) {
    // A new screen for each case keeps one case's effects out of the next.
    Screen screen;
    prepare(screen, c.start);
    // Taken after prepare and before the call, so the difference measured is that of the refused
    // call alone.
    const Snapshot before(screen);
    EXPECT_TRUE(screen_testing::raisesIllegalFunctionCall([&] { c.call(screen); }, c.operation))
        << c.name;
    EXPECT_TRUE(Snapshot(screen) == before) << c.name << " changed the screen";
  }
}

TEST(ScreenLimits, justInsideWorks) {
  for (const Case& c : insideCases()) {
    Screen screen;
    prepare(screen, c.start);
    // Just the absence of an exception is tested here; what the calls draw or set is left to other
    // tests.
    EXPECT_NO_THROW(c.call(screen)) << c.name;
  }
}

}  // namespace
