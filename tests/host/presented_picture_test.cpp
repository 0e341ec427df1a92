/*
 * Checks the picture a host keeps between presents, which works out whether nothing, some rows or
 * everything must be drawn again. update prepares next() and returns the kind of change,
 * forEachChangedRun turns the changed rows into runs of output rows, and drawn() confirms that
 * they reached the output. Until drawn() is called, changes add up. PresentedRowsTest compares
 * each step with a picture rendered from scratch, so rows missed by the incremental update and
 * rows reported without need both fail.
 */
#include "host/output/presented_picture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <set>
#include <string_view>
#include <utility>
#include <vector>

#include "host/output/message_overlay.h"
#include "machine/screen/screen.h"

namespace host {
namespace {

using Change = PresentedPicture::Change;

constexpr Rgb kBlack{0, 0, 0};
constexpr Rgb kGrey{0x55, 0x55, 0x55};
// Rounded down to 16,666,666 ns, so a small multiple n * kFrameNs falls just before frame n
// begins. Tests that depend on the exact blink phase use midFrameNs instead.
constexpr std::int64_t kFrameNs = 1'000'000'000 / 60;

// The middle of frame `frame`, whose blink phase is that of the frame.
constexpr std::int64_t midFrameNs(std::int64_t frame) {
  // Half a frame is 10^9 / 120 ns. Frame 1 gives 3 * 10^9 / 120 = 25,000,000 ns, well between its
  // start at 16.7 ms and its end at 33.3 ms, so rounding cannot reach a neighbouring frame.
  return (2 * frame + 1) * 1'000'000'000 / 120;
}

class PresentedPictureTest : public ::testing::Test {
 protected:
  // Updates and, when something changed, draws it, as a host's present does.
  Change present(std::int64_t atNs, Rgb border = kBlack) {
    const Change change = picture.update(screen, atNs, border);
    // Without this the next update would report the same change again.
    if (change != Change::None) picture.drawn();
    return change;
  }

  machine::Screen screen;
  PresentedPicture picture;
};

TEST_F(PresentedPictureTest, drawsWhatChangedAndNothingWhenNothingShowsDifferently) {
  screen.setScreenMode(1, 0);
  EXPECT_EQ(present(0), Change::Whole) << "the first picture";
  EXPECT_EQ(present(kFrameNs), Change::None) << "the same screen";
  EXPECT_EQ(present(20 * kFrameNs), Change::None) << "another blink phase: graphics do not blink";
  screen.plot(10, 10, 3);
  EXPECT_EQ(present(21 * kFrameNs), Change::Rows) << "a pixel drawn";
  EXPECT_EQ(present(22 * kFrameNs, kGrey), Change::Whole) << "another border (a pause)";
  picture.needWhole();
  EXPECT_EQ(present(23 * kFrameNs, kGrey), Change::Whole) << "the output lost its picture";
  screen.setScreenMode(0, 0);
  // Eighty columns make the picture 640 pixels wide instead of 320, so no row can be matched with
  // an old one.
  screen.setTextWidth(80);
  EXPECT_EQ(present(24 * kFrameNs, kGrey), Change::Whole) << "a picture of another width";
}

TEST_F(PresentedPictureTest, changedRowsComeAsRunsOfOutputRowsJoinedWhereTheyTouch) {
  screen.setScreenMode(1, 0);
  SharpScaler scaler;
  scaler.configure(320, Size{960, 720});  // 3x across, 3.6x down
  ASSERT_EQ(present(0), Change::Whole);
  screen.plot(5, 10, 1);
  screen.plot(6, 11, 1);   // the row after: one run with row 10
  screen.plot(7, 100, 2);  // a run of its own
  // update is called directly because present would also call drawn() and so forget the changed
  // rows before the runs are read.
  ASSERT_EQ(picture.update(screen, kFrameNs, kBlack), Change::Rows);
  std::vector<std::pair<int, int>> runs;
  picture.forEachChangedRun(scaler, [&](int first, int end) { runs.emplace_back(first, end); });
  const std::vector<std::pair<int, int>> expected = {
      {scaler.firstOutputRowShowing(10), scaler.endOutputRowShowing(11)},
      {scaler.firstOutputRowShowing(100), scaler.endOutputRowShowing(100)}};
  // At 3.6 output rows to a picture row the edges do not fall on whole rows, so the expected
  // bounds are asked of the scaler.
  EXPECT_EQ(runs, expected);
}

// The picture rows that differ between two pictures of the same width.
std::set<int> differingRows(const Picture& a, const Picture& b) {
  std::set<int> rows;
  // Rows are packed at the picture's own width, three bytes to a pixel. With pictures of different
  // widths the offsets would not match.
  const std::size_t rowBytes = static_cast<std::size_t>(a.width) * 3;
  for (int y = 0; y < Picture::kHeight; ++y) {
    if (std::memcmp(&a.rgb[y * rowBytes], &b.rgb[y * rowBytes], rowBytes) != 0) rows.insert(y);
  }
  return rows;
}

// The picture rows a change of Rows reports, through a scaler that shows each picture row on
// one output row.
std::set<int> reportedRows(const PresentedPicture& picture) {
  SharpScaler scaler;
  scaler.configure(picture.next().width, Size{picture.next().width, Picture::kHeight});
  std::set<int> rows;
  // A run is half open: end is one past its last output row.
  picture.forEachChangedRun(scaler, [&](int first, int end) {
    for (int y = first; y < end; ++y) rows.insert(y);
  });
  return rows;
}

// Steps of a session, each checked against whole pictures rendered beside it: next() is the
// whole picture of the screen at that moment with the step's messages over it, and a change of
// Rows reports exactly the rows that differ from the picture drawn before.
class PresentedRowsTest : public PresentedPictureTest {
 protected:
  // The frame number fixes both the time and the blink phase of a step. Messages default to none,
  // so a message disappears at the next step that does not repeat it.
  struct Step {
    const char* name;
    std::function<void(machine::Screen&, PresentedPicture&)> action;
    std::int64_t frame;
    Change expected;
    MessageLines messages = {};
  };

  void run(const std::vector<Step>& steps) {
    for (const Step& step : steps) {
      SCOPED_TRACE(step.name);
      step.action(screen, picture);
      const std::int64_t atNs = midFrameNs(step.frame);
      const Change change = picture.update(screen, atNs, kBlack, step.messages);
      // A failed ASSERT leaves run at once. Going on would compare later steps with a drawn
      // picture that no longer matches.
      ASSERT_EQ(change, step.expected);
      renderPicture(screen, blinkPhaseAt(atNs), *whole);
      // Messages go on last, since they lie over the screen and rendering afterwards would wipe
      // them out.
      drawMessages(step.messages, *whole);
      ASSERT_EQ(picture.next().width, whole->width);
      ASSERT_EQ(differingRows(picture.next(), *whole), std::set<int>{})
          << "next() is not the screen's picture";
      if (change == Change::Rows) {
        // Here drawn still holds the picture of the last step that was drawn. Comparing the sets
        // for equality catches a missing row as well as a superfluous one.
        EXPECT_EQ(reportedRows(picture), differingRows(*drawn, *whole));
      }
      if (change != Change::None) {
        picture.drawn();
        // The new picture becomes the drawn one without a copy, and the old one is overwritten by
        // the next render. After None nothing was drawn, so both stay as they are.
        std::swap(drawn, whole);
      }
    }
  }

  std::unique_ptr<Picture> whole = std::make_unique<Picture>();
  std::unique_ptr<Picture> drawn = std::make_unique<Picture>();
};

// For steps in which only the time or the messages change.
void nothing(machine::Screen&, PresentedPicture&) {}

MessageLines message(std::string_view text) {
  MessageLines lines;
  lines.add(MessageLine::of(text));
  return lines;
}

// A 21 x 21 image of index 3.
std::vector<std::uint8_t> solidImage() {
  machine::Screen source;
  source.setScreenMode(1, 0);
  source.fillBox(0, 0, 20, 20, 3);
  // Corners 0 and 20 are both included, which makes 21 pixels each way. Index 3 has both bits set,
  // so the XOR turns a background of 0 into 3, and a second put turns it back.
  std::vector<std::uint8_t> image(machine::imageBufferBytes(21, 21));
  source.captureImage(0, 0, 20, 20, image);
  return image;
}

TEST_F(PresentedRowsTest, graphicsRowsAreConvertedAsTheMachineChangesThem) {
  const std::vector<std::uint8_t> image = solidImage();
  run({
      {"the first picture", [](auto& s, auto&) { s.setScreenMode(1, 0); }, 0, Change::Whole},
      {"a pixel drawn: its row alone", [](auto& s, auto&) { s.plot(10, 10, 3); }, 1, Change::Rows},
      {"a pixel drawn over with its own colour", [](auto& s, auto&) { s.plot(10, 10, 3); }, 2,
       Change::None},
      {"an image put", [&](auto& s, auto&) { s.putImageXor(image, 40, 100); }, 3, Change::Rows},
      {"an image put and taken away",
       [&](auto& s, auto&) {
         // Two equal XOR puts cancel out. The rows were written to but look as they did, so they
         // must not be reported.
         s.putImageXor(image, 200, 50);
         s.putImageXor(image, 200, 50);
       },
       4, Change::None},
      {"an image moved",
       [&](auto& s, auto&) {
         // The first put erases the image at its old place and the second draws it at the new one.
         // Rows 100 to 130 change, including the shared rows 110 to 120, where the shift from x 40
         // to 42 alters two columns at each side.
         s.putImageXor(image, 40, 100);
         s.putImageXor(image, 42, 110);
       },
       5, Change::Rows},
      {"a line and a circle",
       [](auto& s, auto&) {
         s.drawLine(0, 0, 319, 199, 1);
         s.drawCircle(160, 100, 50, 2);
       },
       6, Change::Rows},
      {"the palette", [](auto& s, auto&) { s.setColours(1, 0); }, 7, Change::Rows},
      {"text on the graphics screen",
       [](auto& s, auto&) {
         s.locate(3, 5);
         s.printText("SCORE 100", machine::LineEnd::Keep);
       },
       8, Change::Rows},
      {"a message shown", nothing, 9, Change::Rows, message("PAUSED")},
      {"drawn under the message and beside it",
       [](auto& s, auto&) {
         // PAUSED is 48 pixels wide at the right edge, so it hides the pixel at x 310, and only
         // the one at x 5, on row 4, shows now. The hidden pixel has to appear once the message
         // goes.
         s.plot(310, 3, 2);
         s.plot(5, 4, 2);
       },
       10, Change::Rows, message("PAUSED")},
      {"the message gone", nothing, 11, Change::Rows},
      {"the text mode of the same width",
       [](auto& s, auto&) {
         // Forty columns of 8 pixels are again 320 wide, so the change of mode is reported by rows
         // and not as a whole picture.
         s.setScreenMode(0, 0);
         s.setTextWidth(40);
       },
       12, Change::Rows},
  });
}

TEST_F(PresentedRowsTest, blinkingCellsAndTheCursorRowChangeWithThePhase) {
  // The frames sit on the phase boundaries, the cursor changing every 8 frames and the text every
  // 16. Frame 7 is still in the first phase, 8 hides the cursor, 16 hides the text and shows the
  // cursor again, and 32 brings the text back.
  run({
      {"the first picture",
       [](auto& s, auto&) {
         s.setTextWidth(40);
         s.locate(3, 1);
         s.setColours(16 + 14, 1);
         s.printText("ALARM", machine::LineEnd::Keep);
         // Back to plain colours, so that cells cleared or printed later do not blink and frame 48
         // really has nothing to change.
         s.setColours(7, 0);
         s.locate(10, 5);
       },
       0, Change::Whole},
      {"the same phase", nothing, 7, Change::None},
      {"the cursor blinks off", nothing, 8, Change::Rows},
      {"the text blinks off, the cursor on", nothing, 16, Change::Rows},
      {"the cursor moves", [](auto& s, auto&) { s.locate(20, 30); }, 17, Change::Rows},
      {"the cursor's shape", [](auto& s, auto&) { s.setCursorShape(1, 0, 7); }, 18, Change::Rows},
      {"the cursor hidden", [](auto& s, auto&) { s.setCursorShape(0, 0, 7); }, 19, Change::Rows},
      {"the text blinks on; no cursor", nothing, 32, Change::Rows},
      {"the screen cleared", [](auto& s, auto&) { s.clearScreen(); }, 33, Change::Rows},
      {"another text phase with nothing blinking", nothing, 48, Change::None},
      {"text scrolls",
       [](auto& s, auto&) {
         s.setCursorShape(1, 6, 7);
         s.locate(24, 1);
         s.printText("LINE", machine::LineEnd::End);
         s.printText("NEXT", machine::LineEnd::End);
       },
       49, Change::Rows},
  });
  // The rows themselves, for one case: the blink of the cursor on row 24, lines 6 and 7.
  EXPECT_EQ(picture.update(screen, midFrameNs(56), kBlack), Change::Rows);
  EXPECT_EQ(reportedRows(picture), (std::set<int>{23 * 8 + 6, 23 * 8 + 7}));
}

TEST_F(PresentedRowsTest, changesUndrawnAddUpUntilTheyAreDrawn) {
  screen.setScreenMode(1, 0);
  ASSERT_EQ(present(0), Change::Whole);
  screen.plot(1, 10, 1);
  // No drawn() follows, as if the host had not yet drawn. Row 10 must not be lost when the next
  // update finds row 20.
  ASSERT_EQ(picture.update(screen, kFrameNs, kBlack), Change::Rows);
  screen.plot(1, 20, 1);
  ASSERT_EQ(picture.update(screen, 2 * kFrameNs, kBlack), Change::Rows);
  EXPECT_EQ(reportedRows(picture), (std::set<int>{10, 20}));
  picture.drawn();
  EXPECT_EQ(picture.update(screen, 3 * kFrameNs, kBlack), Change::None);
}

TEST_F(PresentedRowsTest, anotherScreenIsDrawnWhole) {
  screen.setScreenMode(1, 0);
  ASSERT_EQ(present(0), Change::Whole);
  machine::Screen another;
  another.setScreenMode(1, 0);
  another.plot(5, 5, 3);
  // The width is the same and only one pixel differs, yet the answer is Whole: what this screen
  // has changed says nothing about how it differs from the other one.
  EXPECT_EQ(picture.update(another, kFrameNs, kBlack), Change::Whole);
}

}  // namespace
}  // namespace host
