// The battlefield as the set-up leaves it, and the first iteration's cursor move.

#include <gtest/gtest.h>

#include <array>
#include <string_view>
#include <vector>

#include "tests/core/battle_fixture.h"

namespace {

using battle_test::BattleRig;
using battle_test::CursorPicture;
using battle_test::decodePicture;

// Checks the game fields and the screen's pixels right after a game is set up, then after one
// iteration and after a replay. The cursor tests decode the picture from the game's own image
// bytes and compare it with the screen, while the skyline tests measure each column from its
// topmost solid pixel down. The fixture has already started a game when a test body runs, so the
// test that spoils fields before the set-up makes its own rig.
constexpr int kLabelTop = 192;  // text row 25

class NewGameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    rig.game.enemyPower = 1000;  // no enemy move disturbs the picture
    // The set-up keeps enemyPower, so the value has to be in place before the start and lasts
    // through it.
    rig.startGame();
  }

  // The topmost pixel of colour 3 in column x between the cursor's area and the labels.
  int columnTop(int x) {
    // The cursor picture covers rows 100 to 120 in the same colour 3, so the search starts just
    // below it. A column with nothing in it gives -1, which fails the height checks of the
    // callers.
    for (int y = 121; y < kLabelTop; ++y) {
      if (rig.pixel(x, y) == 3) return y;
    }
    return -1;
  }

  BattleRig rig;
};

TEST(NewGameFields, setUpResetsOneGameAndKeepsTheRun) {
  BattleRig rig;
  // These values differ from what the set-up writes, so a field that it failed to reset, or
  // wrongly reset, would show.
  rig.game.score = 55;
  rig.game.highScore = 70;
  rig.game.enemyPower = 4;
  rig.game.antiMissilePower = 7;
  rig.game.splitState = core::SplitUsed;
  rig.game.splitParent = 3;
  rig.game.blastActive = 1;
  rig.game.blastRadius = 6;
  rig.game.nextCursorX = 250;
  rig.game.cities[2].alive = 0;
  rig.startGame();

  const core::GameState& g = rig.game;
  EXPECT_EQ(g.score, 0);
  EXPECT_EQ(g.highScore, 70);
  EXPECT_EQ(g.enemyPower, 4);
  EXPECT_EQ(g.antiMissilePower, 7);
  EXPECT_EQ(g.splitState, core::SplitAvailable);
  EXPECT_EQ(g.splitParent, 33);
  // A blast left over from the last game does not run on into this one.
  EXPECT_EQ(g.blastActive, 0);
  // The picture is drawn at x 120 while the next position is already 100, so the first iteration
  // has a real move to make without a key.
  EXPECT_EQ(g.nextCursorX, 100);
  EXPECT_EQ(g.nextCursorY, 100);
  EXPECT_EQ(g.cursorX, 120);
  EXPECT_EQ(g.cursorY, 100);
  for (int j = 0; j < core::kCityRows; ++j) {
    EXPECT_EQ(g.cities[j].alive, 1) << j;
    EXPECT_EQ(g.cities[j].x, 48 * j + 48) << j;
  }
  EXPECT_EQ(g.enemiesPending, 16);
  EXPECT_EQ(g.skylinePieceA, core::kSkylinePieceA);
  EXPECT_EQ(g.skylinePieceB, core::kSkylinePieceB);
  EXPECT_EQ(g.skylinePieceC, core::kSkylinePieceC);

  const machine::Screen& screen = rig.screen();
  EXPECT_EQ(screen.mode(), machine::ScreenMode::Graphics);
  EXPECT_EQ(screen.width(), 40);
  EXPECT_EQ(screen.background(), 0);
  EXPECT_EQ(screen.palette(), 0);
  EXPECT_EQ(screen.cursorRow(), 1);
  EXPECT_EQ(screen.cursorColumn(), 1);
}

TEST_F(NewGameTest, cursorPictureIsTheCircleWithFourTicks) {
  constexpr std::array<std::string_view, 21> kExpected = {
      "..........#..........", "..........#..........", "..........#..........",
      "..........#..........", "..........#..........", "..........#..........",
      "........#####........", ".......#.....#.......", ".....##.......##.....",
      ".....#.........#.....", "######.........######", ".....#.........#.....",
      ".....##.......##.....", ".......#.....#.......", "........#####........",
      "..........#..........", "..........#..........", "..........#..........",
      "..........#..........", "..........#..........", "..........#..........",
  };
  const auto& image = rig.game.cursorImage;
  // The image opens with two 16-bit words, low byte first. The width is 42 bits because each of
  // the 21 pixels takes 2 bits.
  EXPECT_EQ(image[0] | image[1] << 8, 42);  // width in bits
  EXPECT_EQ(image[2] | image[3] << 8, 21);
  const CursorPicture picture = decodePicture(image);
  for (int y = 0; y < 21; ++y) {
    for (int x = 0; x < 21; ++x) {
      EXPECT_EQ(picture[y][x], kExpected[y][x] == '#' ? 3 : 0) << x << "," << y;
    }
  }
  // Four header bytes and 21 rows of 6 bytes (42 bits rounded up to whole bytes) make 4 + 126 =
  // 130, so the picture's data ends at byte 129.
  for (int i = 130; i < core::kCursorImageBytes; ++i) EXPECT_EQ(image[i], 0) << i;
}

TEST_F(NewGameTest, cursorPictureIsOnTheScreenOnceAt120_100) {
  const CursorPicture picture = decodePicture(rig.game.cursorImage);
  // The highest building starts at row 160, so down to row 150 the cursor picture is the only
  // thing that may be lit.
  for (int y = 0; y <= 150; ++y) {
    for (int x = 0; x < 320; ++x) {
      const bool inPicture = x >= 120 && x <= 140 && y >= 100 && y <= 120;
      const int expected = inPicture ? picture[y - 100][x - 120] : 0;
      ASSERT_EQ(rig.pixel(x, y), expected) << x << "," << y;
    }
  }
}

TEST_F(NewGameTest, skylineOutlineHasItsBuildingsAndLauncher) {
  struct Segment {
    int from, to;
    int top;  // the highest pixel of the segment
    const char* what;
  };
  // The segments adjoin and cover columns 0 to 319 without a gap, so a building that is shifted by
  // one pixel spoils a flat segment or its own.
  const std::vector<Segment> segments = {
      {0, 31, 180, "ground"},       {32, 64, 163, "B, city 0"},   {65, 79, 180, "ground"},
      {80, 113, 160, "A, city 1"},  {114, 128, 180, "ground"},    {129, 161, 160, "C, city 2"},
      {162, 165, 180, "ground"},    {166, 172, 170, "launcher"},  {173, 176, 180, "ground"},
      {177, 210, 160, "A, city 3"}, {211, 225, 180, "ground"},    {226, 258, 163, "B, city 4"},
      {259, 273, 180, "ground"},    {274, 307, 160, "A, city 5"}, {308, 319, 180, "ground"},
  };
  for (const Segment& s : segments) {
    // 200 is one below the last screen row, so the first column's top replaces it. An empty
    // column's -1 would pass the test for less than 180 but becomes the minimum here and fails the
    // last check.
    int highest = 200;
    for (int x = s.from; x <= s.to; ++x) {
      const int top = columnTop(x);
      highest = std::min(highest, top);
      // Ground and the launcher block are flat; the buildings stand above the base line.
      if (s.top >= 170) {
        EXPECT_EQ(top, s.top) << s.what << " x=" << x;
      } else {
        EXPECT_LT(top, 180) << s.what << " x=" << x;
      }
    }
    EXPECT_EQ(highest, s.top) << s.what;
  }
}

TEST_F(NewGameTest, buildingsAndGroundAreSolid) {
  for (int x = 0; x < 320; ++x) {
    const int top = columnTop(x);
    ASSERT_GE(top, 160) << x;
    for (int y = 121; y < top; ++y) ASSERT_EQ(rig.pixel(x, y), 0) << x << "," << y;
    for (int y = top; y < kLabelTop; ++y) ASSERT_EQ(rig.pixel(x, y), 3) << x << "," << y;
  }
}

TEST_F(NewGameTest, cityLabelsStandOnRow25OnTheFilledGround) {
  struct Label {
    int column;
    const char* text;
  };
  const std::array<Label, 6> labels{
      {{5, "QOX"}, {11, "VEP"}, {17, "ZIR"}, {24, "KAV"}, {30, "WEM"}, {36, "TUZ"}}};
  // Text columns count from 1, so entry 0 stays unused.
  std::array<bool, 41> labelled{};
  for (const Label& label : labels) {
    EXPECT_EQ(rig.textAt(25, label.column, 3), label.text);
    for (int c = label.column; c < label.column + 3; ++c) labelled[c] = true;
  }
  // A printed cell is repainted: glyph in colour 3 on colour 0. Between labels the ground
  // fill shows.
  for (int column = 1; column <= 40; ++column) {
    // Column c covers pixels 8(c - 1) to 8c - 1, for example 32 to 39 for column 5. A cell has 64
    // pixels: bare ground lights all of them, a letter only some.
    int ground = 0;
    for (int y = kLabelTop; y < 200; ++y) {
      for (int x = 8 * (column - 1); x < 8 * column; ++x) ground += rig.pixel(x, y) == 3;
    }
    if (labelled[column]) {
      EXPECT_GT(ground, 0) << column;
      EXPECT_LT(ground, 64) << column;
    } else {
      EXPECT_EQ(ground, 64) << column;
    }
  }
}

TEST_F(NewGameTest, firstIterationMovesTheCursorTo100_100AndNowhereElse) {
  const CursorPicture picture = decodePicture(rig.game.cursorImage);
  std::vector<std::uint8_t> expected(rig.screen().pixels().begin(), rig.screen().pixels().end());
  for (int y = 0; y < 21; ++y) {
    for (int x = 0; x < 21; ++x) {
      // Flipping the picture at the old place erases it and flipping it at the new place draws it.
      // The places share column 120, where the order does not matter: pixel (120, 110) is lit in
      // both, so it goes from 3 to 0 and back to 3.
      expected[(100 + y) * 320 + 120 + x] ^= picture[y][x];
      expected[(100 + y) * 320 + 100 + x] ^= picture[y][x];
    }
  }
  EXPECT_EQ(rig.iterate(), core::Outcome::Continue);
  EXPECT_EQ(rig.game.cursorX, 100);
  EXPECT_EQ(rig.game.cursorY, 100);
  const auto pixels = rig.screen().pixels();
  EXPECT_TRUE(std::equal(pixels.begin(), pixels.end(), expected.begin()));
}

TEST_F(NewGameTest, replayRedrawsTheWholeBattlefield) {
  const std::vector<std::uint8_t> first(rig.screen().pixels().begin(), rig.screen().pixels().end());
  // Damage to the skyline, labels and cities must leave no trace after the new start, and the old
  // cursor picture must not be flipped away by a second drawing over it.
  rig.screen().fillBox(100, 150, 200, 199, 0);
  rig.game.cities[1].alive = 0;
  rig.game.cities[4].alive = 0;
  rig.startGame();
  const auto pixels = rig.screen().pixels();
  EXPECT_TRUE(std::equal(pixels.begin(), pixels.end(), first.begin()));
  for (const core::City& city : rig.game.cities) EXPECT_EQ(city.alive, 1);
}

}  // namespace
