#include "host/output/presented_picture.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "machine/screen/screen.h"

namespace host {
namespace {

using Change = PresentedPicture::Change;

constexpr Rgb kBlack{0, 0, 0};
constexpr Rgb kGrey{0x55, 0x55, 0x55};
constexpr std::int64_t kFrameNs = 1'000'000'000 / 60;

class PresentedPictureTest : public ::testing::Test {
 protected:
  // Updates and, when something changed, draws it, as a host's present does.
  Change present(std::int64_t atNs, Rgb border = kBlack) {
    const Change change = picture.update(screen, atNs, border);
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
  ASSERT_EQ(picture.update(screen, kFrameNs, kBlack), Change::Rows);
  std::vector<std::pair<int, int>> runs;
  picture.forEachChangedRun(scaler, [&](int first, int end) { runs.emplace_back(first, end); });
  const std::vector<std::pair<int, int>> expected = {
      {scaler.firstOutputRowShowing(10), scaler.endOutputRowShowing(11)},
      {scaler.firstOutputRowShowing(100), scaler.endOutputRowShowing(100)}};
  EXPECT_EQ(runs, expected);
}

}  // namespace
}  // namespace host
