/*
 * Checks the title sequence by its pixels, its text cells and its timing on the virtual clock. The
 * fixture's run() sets up the display, plays the sequence to its end and notes the state of the
 * screen whenever time has passed. Some tests look at the final picture, others at the recorded
 * phases or at the keyboard buffer. The pixel tests compare colour indexes, which do not depend on
 * the palette set at the time.
 */
#include "screens/title_sequence.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "screens/start_up.h"
#include "tests/screens/screens_fixture.h"

namespace screens_test {
namespace {

// Pixels of index 3 in the 8 x 8 cell of the text grid.
int inkInCell(const machine::Screen& screen, int row, int column) {
  int ink = 0;
  // Rows and columns count from 1 and pixels from 0: cell (2, 8) covers x 56 to 63 and y 8 to 15.
  for (int y = 8 * (row - 1); y < 8 * row; ++y) {
    for (int x = 8 * (column - 1); x < 8 * column; ++x) ink += screen.pixel(x, y) == 3;
  }
  return ink;
}
// Stricter than a lack of ink: a pixel of index 1 or 2 also makes the cell not blank.
bool cellIsBlank(const machine::Screen& screen, int row, int column) {
  for (int y = 8 * (row - 1); y < 8 * row; ++y) {
    for (int x = 8 * (column - 1); x < 8 * column; ++x) {
      if (screen.pixel(x, y) != 0) return false;
    }
  }
  return true;
}

// The screen as it stood at the end of one stretch of waiting, before the sequence drew anything
// further.
struct Phase {
  std::int64_t endNs;
  int palette;
  bool titleShown;
  bool facesShown;
  std::string titleCells;  // row 2, columns 8 to 18
};

class TitleSequence : public ScreensTest {
 protected:
  void run() {
    driver.onTimePassed = [&](host::HeadlessHost& host) {
      // One cell stands for the whole: the first column of the title and the left one of the two
      // faces. The substring starts at 7 because it counts from 0, which gives columns 8 to 18.
      phases.push_back(Phase{host.nowNs(), screen().palette(), inkInCell(screen(), 2, 8) > 0,
                             inkInCell(screen(), 23, 25) > 0, rowText(screen(), 2).substr(7, 11)});
    };
    screens::colourDisplaySetUp(io());
    screens::titleSequence(io());
    // Ends the recording, so that time passing later adds no phase.
    driver.onTimePassed = nullptr;
  }
  std::vector<Phase> phases;
};

TEST_F(TitleSequence, endsInGraphicsWithPaletteOneAndTwoFacesTenColumnsApart) {
  run();
  EXPECT_EQ(screen().mode(), machine::ScreenMode::Graphics);
  EXPECT_EQ(screen().background(), 0);
  EXPECT_EQ(screen().palette(), 1);
  EXPECT_EQ(screen().cell(23, 25).character, 1);
  EXPECT_EQ(screen().cell(23, 35).character, 1);
  EXPECT_GT(inkInCell(screen(), 23, 25), 0);
  EXPECT_GT(inkInCell(screen(), 23, 35), 0);
  for (int column = 26; column <= 34; ++column) EXPECT_TRUE(cellIsBlank(screen(), 23, column));
  // The wipe is one column wider than the title: columns 8 to 18 of row 2.
  for (int column = 8; column <= 18; ++column) {
    // Both the recorded character and the pixels are checked, since the wipe has to clear the two
    // of them.
    EXPECT_EQ(screen().cell(2, column).character, ' ');
    EXPECT_TRUE(cellIsBlank(screen(), 2, column)) << column;
  }
}

TEST_F(TitleSequence, drawsTheFootOfTheBarAlongTheBottomRow) {
  run();
  for (int x = 85; x <= 98; ++x) EXPECT_EQ(screen().pixel(x, 199), 3) << x;
}

TEST_F(TitleSequence, keepsEveryCornerOfTheEmblemInTheLineColour) {
  run();
  // Read after the whole sequence, so this also shows that the fills and the flashing text left
  // the lines intact. None of these points lies in the cells used by the title or the faces.
  const std::vector<machine::Point> corners{
      {20, 40},  {160, 40}, {166, 50},  {40, 50},   {87, 120},  {112, 120}, {120, 130}, {80, 130},
      {0, 70},   {60, 160}, {100, 160}, {146, 80},  {60, 80},   {66, 170},  {71, 160},  {86, 199},
      {200, 30}, {180, 0},  {152, 40},  {125, 80},  {98, 120},  {190, 0},   {210, 30},  {97, 199},
      {204, 40}, {230, 40}, {290, 130}, {142, 130}, {198, 50},  {222, 50},  {270, 120}, {150, 120},
      {178, 80}, {203, 80}, {230, 120}, {270, 160}, {122, 160}, {85, 199},  {98, 199}};
  for (const machine::Point& p : corners) {
    EXPECT_EQ(screen().pixel(p.x, p.y), 3) << p.x << ", " << p.y;
  }
}

TEST_F(TitleSequence, fillsEachFaceInItsColour) {
  run();
  struct Seed {
    int x, y, colour;
  };
  for (const Seed& s : std::vector<Seed>{{140, 100, 3},
                                         {160, 100, 1},
                                         {100, 70, 1},
                                         {150, 150, 1},
                                         {200, 70, 1},
                                         {100, 150, 1},
                                         {40, 100, 3},
                                         {240, 100, 3},
                                         {65, 100, 2},
                                         {260, 100, 2},
                                         {195, 20, 2}}) {
    EXPECT_EQ(screen().pixel(s.x, s.y), s.colour) << s.x << ", " << s.y;
  }
  // Outside the emblem stays background.
  EXPECT_EQ(screen().pixel(5, 5), 0);
  // A fill leaking through a gap in the outline would spread over the background and colour these
  // two points.
  EXPECT_EQ(screen().pixel(310, 190), 0);
}

// Six phases of half a second: palette 0, 1, 0, 1, 0, 1; the title shows while palette 1 is
// set, the faces from the second switch to palette 0 on.
TEST_F(TitleSequence, flashesInSixEqualPhases) {
  run();
  // The loop reads titleCells and the rest by index, so a wrong number of phases has to end the
  // test here.
  ASSERT_EQ(phases.size(), 6u);
  for (std::size_t i = 0; i < phases.size(); ++i) {
    SCOPED_TRACE(i);
    // Phase 2, for example, ends at 1.5 seconds. The match is exact because drawing takes no
    // virtual time.
    EXPECT_EQ(phases[i].endNs, static_cast<std::int64_t>(i + 1) * 500'000'000);
    EXPECT_EQ(phases[i].palette, static_cast<int>(i % 2));
    EXPECT_EQ(phases[i].titleShown, i % 2 == 1);
    // The last phase ends without faces, so the two in the final picture are drawn after it, with
    // no further wait.
    EXPECT_EQ(phases[i].facesShown, i == 2 || i == 4);
    if (phases[i].titleShown) {
      EXPECT_EQ(phases[i].titleCells, "KORVALEN   ");
    }
  }
  EXPECT_EQ(rig.host.nowNs(), 3'000'000'000);
}

TEST_F(TitleSequence, readsNoKey) {
  type(rig.host, "12\r");
  run();
  // All three keys are still in the buffer, which is what lets the menu's number input receive
  // them later.
  EXPECT_EQ(io().keyboardBuffer().size(), 3);
  EXPECT_EQ(driver.keyWaits(), 0u);
}

}  // namespace
}  // namespace screens_test
