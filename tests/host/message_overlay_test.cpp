#include "host/output/message_overlay.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "host/output/presented_picture.h"
#include "machine/screen/glyphs.h"
#include "machine/screen/screen.h"

namespace host {
namespace {

constexpr Rgb kBlack{0, 0, 0};
constexpr Rgb kWhite{0xFF, 0xFF, 0xFF};
constexpr std::int64_t kFrameNs = 1'000'000'000 / 60;

MessageLines linesOf(std::initializer_list<std::string_view> texts) {
  MessageLines lines;
  for (const std::string_view text : texts) lines.add(MessageLine::of(text));
  return lines;
}

// A battlefield's colours everywhere, so that black and white stand out: the whole screen in
// colour 2 of the graphics palette.
void colour(machine::Screen& screen) {
  screen.setScreenMode(1, 0);
  screen.fillBox(0, 0, 319, 199, 2);
}

TEST(MessageOverlay, linesAreTheMachinesGlyphsInWhiteOnABlackBackingAtTheTopRight) {
  machine::Screen screen;
  colour(screen);
  auto picture = std::make_unique<Picture>();
  renderPicture(screen, BlinkPhase{}, *picture);
  const Rgb field = picture->at(0, 0);
  const MessageLines lines = linesOf({"PAUSED", "VOLUME 90%"});
  drawMessages(lines, *picture);
  EXPECT_EQ(messageRows(lines), (RowSpan{0, 19}));

  struct Line {
    std::string_view text;
    int top;  // the backing's first row
  };
  for (const Line& line : {Line{"PAUSED", 0}, Line{"VOLUME 90%", 9}}) {
    const int left = 320 - 1 - 8 * static_cast<int>(line.text.size());
    for (std::size_t c = 0; c < line.text.size(); ++c) {
      for (int row = 0; row < 8; ++row) {
        const std::uint8_t bits = machine::glyphRow(static_cast<std::uint8_t>(line.text[c]), row);
        for (int x = 0; x < 8; ++x) {
          const Rgb want = (bits & (0x80U >> x)) != 0 ? kWhite : kBlack;
          ASSERT_EQ(picture->at(left + 8 * static_cast<int>(c) + x, line.top + 1 + row), want)
              << line.text << " character " << c << " row " << row << " x " << x;
        }
      }
    }
    // The backing: one pixel around the text, black; the field just beyond it untouched.
    EXPECT_EQ(picture->at(left - 1, line.top + 4), kBlack) << line.text;
    EXPECT_EQ(picture->at(319, line.top + 4), kBlack) << line.text;
    EXPECT_EQ(picture->at(left - 2, line.top + 4), field) << line.text;
  }
  EXPECT_EQ(picture->at(319, 18), kBlack) << "the last line's backing below it";
  EXPECT_EQ(picture->at(319, 19), field) << "nothing below the backing";
  EXPECT_EQ(picture->at(0, 5), field) << "nothing left of the lines";
}

TEST(MessageOverlay, aLineTooLongForThePictureStaysInsideIt) {
  Picture picture{};
  picture.width = 40;  // a narrow picture: less than five characters and the backing
  picture.rgb.fill(0x55);
  drawMessages(linesOf({"SCREENSHOT FAILED"}), picture);
  for (int y = 0; y < Picture::kHeight; ++y) {
    for (int x = 0; x < picture.width; ++x) {
      const bool backing = y < 10 && (x == 0 || x == 39 || y == 0 || y == 9);
      if (backing) {
        ASSERT_EQ(picture.at(x, y), kBlack) << x << "," << y;
      } else if (y >= 10) {
        ASSERT_EQ(picture.at(x, y), (Rgb{0x55, 0x55, 0x55})) << x << "," << y;
      }
    }
  }
}

class PresentedMessagesTest : public ::testing::Test {
 protected:
  PresentedPicture::Change present(std::int64_t atNs, const MessageLines& lines) {
    const PresentedPicture::Change change = picture.update(screen, atNs, kBlack, lines);
    if (change != PresentedPicture::Change::None) picture.drawn();
    return change;
  }
  std::vector<std::pair<int, int>> changedRuns(std::int64_t atNs, const MessageLines& lines) {
    EXPECT_EQ(picture.update(screen, atNs, kBlack, lines), PresentedPicture::Change::Rows);
    std::vector<std::pair<int, int>> runs;
    picture.forEachChangedRun(scaler, [&](int first, int end) { runs.emplace_back(first, end); });
    picture.drawn();
    return runs;
  }

  void SetUp() override { colour(screen); }

  machine::Screen screen;
  PresentedPicture picture;
  SharpScaler scaler;
};

TEST_F(PresentedMessagesTest, aMessageChangesTheRowsItCoversAndGoesWithNothingLeftBehind) {
  scaler.configure(320, Size{1280, 960});  // 4 output rows to a picture row and a bit
  using Change = PresentedPicture::Change;
  ASSERT_EQ(present(0, {}), Change::Whole);
  const std::vector<std::uint8_t> plain(picture.shown().rgb.begin(),
                                        picture.shown().rgb.begin() + 320 * 200 * 3);
  const std::vector<std::pair<int, int>> covered = {{0, scaler.endOutputRowShowing(9)}};

  // Shown: the rows it covers change, and no others.
  EXPECT_EQ(changedRuns(kFrameNs, linesOf({"PAUSED"})), covered);
  EXPECT_EQ(present(2 * kFrameNs, linesOf({"PAUSED"})), Change::None) << "the same lines";
  // Another line below, wider: only rows from the first one's lowest backing row down change.
  EXPECT_EQ(changedRuns(3 * kFrameNs, linesOf({"PAUSED", "SOUND ON"})),
            (std::vector<std::pair<int, int>>{
                {scaler.firstOutputRowShowing(9), scaler.endOutputRowShowing(18)}}));
  // Gone: the rows are the machine's again, every byte as before.
  present(4 * kFrameNs, {});
  EXPECT_TRUE(std::equal(plain.begin(), plain.end(), picture.shown().rgb.begin()));
  // The machine's own change under a message shows where the message leaves it uncovered.
  screen.plot(5, 3, 1);
  EXPECT_EQ(changedRuns(5 * kFrameNs, linesOf({"PAUSED"})), covered);
}

}  // namespace
}  // namespace host
