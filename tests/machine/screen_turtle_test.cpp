// Turtle strings: moves, counts, separators, stored strings and the strings that fail.

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <string>
#include <string_view>
#include <vector>

#include "machine/screen/screen.h"
#include "tests/machine/screen_fixture.h"

namespace {

using machine::Point;
using machine::Screen;
using machine::ScreenOperation;
using screen_testing::GraphicsScreenTest;
using screen_testing::litPixels;
using screen_testing::raisesIllegalFunctionCall;

// "X" and the one-byte reference to stored string `index`.
std::string ref(int index) {
  return std::string{'X', static_cast<char>(index)};
}

class TurtleTest : public GraphicsScreenTest {
 protected:
  // Draws `commands` from `start` and returns the pixels it lit.
  std::vector<Point> drawn(Point start, std::string_view commands,
                           std::span<const std::string_view> stored = {}) {
    screen.clearScreen();
    screen.plot(start.x, start.y);
    screen.drawTurtle(commands, stored);
    return litPixels(screen);
  }
};

TEST_F(TurtleTest, uMovesOnePixelUpAndLowerCaseIsTheSame) {
  EXPECT_EQ(drawn({100, 100}, "U"), (std::vector<Point>{{100, 99}, {100, 100}}));
  EXPECT_EQ(screen.lastPoint(), (Point{100, 99}));
  const std::vector<Point> upper = drawn({100, 100}, "U5");
  EXPECT_EQ(drawn({100, 100}, "u5"), upper);
  EXPECT_EQ(upper.size(), 6U);
}

TEST_F(TurtleTest, everyMoveIsALineFromTheLastPointInTheDrawingColour) {
  // Each letter and the point it leads to from the point before.
  struct Move {
    const char* command;
    Point to;
  };
  const Move moves[] = {{"R3", {53, 50}}, {"D2", {53, 52}}, {"L10", {43, 52}}, {"U1", {43, 51}},
                        {"E4", {47, 47}}, {"F2", {49, 49}}, {"G3", {46, 52}},  {"H2", {44, 50}},
                        {"r", {45, 50}},  {"R0", {45, 50}}};
  std::string commands;
  Screen expected;
  expected.setScreenMode(1, 0);
  Point from{50, 50};
  for (const Move& move : moves) {
    commands += move.command;
    expected.drawLine(from.x, from.y, move.to.x, move.to.y, 2);
    from = move.to;
  }
  screen.plot(50, 50, 2);
  screen.drawTurtle(commands);
  EXPECT_EQ(litPixels(screen), litPixels(expected));
  EXPECT_EQ(screen.pixel(47, 47), 2);
  EXPECT_EQ(screen.lastPoint(), (Point{45, 50}));
}

TEST_F(TurtleTest, blanksAndSemicolonsSeparateAndLeadingZerosCount) {
  const std::vector<Point> plain = drawn({10, 10}, "R12D3");
  EXPECT_EQ(drawn({10, 10}, " ;R012 ;;D3; "), plain);
}

TEST_F(TurtleTest, theLastPointIsKeptOffTheScreenWhileLinesAreMovedOntoIt) {
  drawn({0, 180}, "L50");
  EXPECT_EQ(screen.lastPoint(), (Point{-50, 180}));
  EXPECT_EQ(litPixels(screen), (std::vector<Point>{{0, 180}}));
  screen.drawTurtle("R60");
  EXPECT_EQ(screen.lastPoint(), (Point{10, 180}));
  EXPECT_EQ(litPixels(screen).size(), 11U);  // x 0..10 on row 180
}

TEST_F(TurtleTest, storedStringsRunWhereTheyAreReferredToAsIfTheirTextStoodThere) {
  // The skyline pieces and strings the battlefield is drawn with.
  const std::string_view pieceA = "U2R4U18R7D8R3D3R3U9R3D7R5D4R3D5R5D2";
  const std::string_view pieceB =
      "U5R1U3R1D3R2U3R1D3R2U3R1D3R2U3R1D3R2D3R1U1R1U10R1U1R3D1R1D6R3U10R4D14R5D3";
  const std::string_view pieceC = "U20R6D18R1U5R2U8E2F2D5R1D9R2U9R1U9R4D13R3U9R6D5R2D10";
  const std::string_view stored[] = {pieceA, pieceB, pieceC};
  const std::string first = "R32;" + ref(1) + "R16;" + ref(0);
  const std::string second =
      "R16;" + ref(2) + "R5U10R6D10R5;" + ref(0) + "R16;" + ref(1) + "R16;" + ref(0) + "R16;";
  const std::string expandedFirst = "R32;" + std::string(pieceB) + "R16;" + std::string(pieceA);
  const std::string expandedSecond = "R16;" + std::string(pieceC) + "R5U10R6D10R5;" +
                                     std::string(pieceA) + "R16;" + std::string(pieceB) + "R16;" +
                                     std::string(pieceA) + "R16;";

  drawn({0, 180}, first, stored);
  EXPECT_EQ(screen.lastPoint(), (Point{113, 180}));
  screen.drawTurtle(second, stored);
  const std::vector<Point> withReferences = litPixels(screen);
  const Point end = screen.lastPoint();

  drawn({0, 180}, expandedFirst);
  screen.drawTurtle(expandedSecond);
  EXPECT_EQ(litPixels(screen), withReferences);
  EXPECT_EQ(screen.lastPoint(), end);
  // Building C reaches 20 pixels above the base line at x = 129.
  EXPECT_EQ(screen.pixel(129, 160), 3);
}

TEST_F(TurtleTest, referencesNestSixteenDeep) {
  // stored[i] moves right one and refers to stored[i + 1]; the last one only moves.
  std::vector<std::string> texts;
  for (int i = 0; i < Screen::kMaxTurtleDepth; ++i) texts.push_back("R" + ref(i + 1));
  texts.push_back("R");
  std::vector<std::string_view> stored(texts.begin(), texts.end());

  // From the command string, 16 references deep.
  drawn({0, 0}, ref(1), stored);
  EXPECT_EQ(screen.lastPoint(), (Point{16, 0}));
  // 17 deep is one too many, and nothing is drawn.
  EXPECT_TRUE(raisesIllegalFunctionCall(
      [&] {
        drawn({0, 0}, ref(0), stored);
      },
      ScreenOperation::DrawTurtle));
  EXPECT_EQ(litPixels(screen), (std::vector<Point>{{0, 0}}));
  EXPECT_EQ(screen.lastPoint(), (Point{0, 0}));
}

TEST_F(TurtleTest, aStoredStringUsedManyTimesIsFine) {
  // Each level uses the one below it twice: 2^12 moves from 13 short strings.
  std::vector<std::string> texts;
  for (int i = 0; i < 12; ++i) texts.push_back(ref(i + 1) + ref(i + 1));
  texts.push_back("R");
  std::vector<std::string_view> stored(texts.begin(), texts.end());
  drawn({-4000, 3}, ref(0), stored);
  EXPECT_EQ(screen.lastPoint(), (Point{-4000 + 4096, 3}));
}

TEST_F(TurtleTest, movesFarOffTheScreenNeverOverflow) {
  // 10^5 moves of 32767 to the right, through four levels of references.
  std::vector<std::string> texts;
  for (int i = 0; i < 4; ++i) {
    std::string text;
    for (int k = 0; k < 10; ++k) text += ref(i + 1);
    texts.push_back(text);
  }
  std::string moves;
  for (int k = 0; k < 10; ++k) moves += "R32767";
  texts.push_back(moves);
  std::vector<std::string_view> stored(texts.begin(), texts.end());
  drawn({300, 50}, ref(0) + "D2", stored);
  // Held at the largest coordinate there is; lines still reach the screen's edge.
  EXPECT_EQ(screen.lastPoint(), (Point{INT_MAX, 52}));
  EXPECT_EQ(screen.pixel(319, 50), 3);
  EXPECT_EQ(screen.pixel(319, 52), 3);
}

TEST_F(TurtleTest, aStringWithAFaultAnywhereDrawsNothing) {
  const std::string_view good[] = {"R5", "D5"};
  const std::string loop = ref(2);
  const std::string_view looping[] = {"R5", "D5", loop};
  struct Case {
    std::string commands;
    std::span<const std::string_view> stored;
  };
  const Case cases[] = {
      {"R5U32768", {}},          // a count above 32767
      {"R5U99999999999", {}},    // far above, without overflowing while read
      {"R5Q", {}},               // no such command
      {"R5M10,10", {}},          // nor this one
      {"5R", {}},                // a digit with no command before it
      {"R2 5", {}},              // the count must follow its letter
      {"R5X", good},             // X without its reference
      {"R5" + ref(2), good},     // a reference past the stored strings
      {"R5" + ref(0), {}},       // no stored strings at all
      {"R5" + ref(2), looping},  // a string that refers to itself never ends
      {"R5" + ref(0) + "Z", good},
  };
  for (const Case& c : cases) {
    screen.clearScreen();
    screen.plot(100, 100);
    const auto revision = screen.revision();
    EXPECT_TRUE(raisesIllegalFunctionCall([&] { screen.drawTurtle(c.commands, c.stored); },
                                          ScreenOperation::DrawTurtle))
        << c.commands;
    EXPECT_EQ(litPixels(screen), (std::vector<Point>{{100, 100}})) << c.commands;
    EXPECT_EQ(screen.lastPoint(), (Point{100, 100})) << c.commands;
    EXPECT_EQ(screen.revision(), revision) << c.commands;
  }
}

TEST_F(TurtleTest, theLargestCountIsAccepted) {
  drawn({0, 100}, "R32767U0");
  EXPECT_EQ(screen.lastPoint(), (Point{32767, 100}));
}

// References that multiply: each of 15 levels uses the one below twice, and the last level,
// 16 references deep, is `leaf`: 2^15 copies of it in all.
std::vector<std::string> doublingLevels(const std::string& leaf) {
  std::vector<std::string> texts;
  for (int i = 0; i < 15; ++i) texts.push_back(ref(i + 1) + ref(i + 1));
  texts.push_back(leaf);
  return texts;
}

TEST_F(TurtleTest, referencesMayBringInMovesAndCharactersUpToTheirLimitsOnly) {
  static_assert(Screen::kMaxTurtleMoves == 4 << 15 && Screen::kMaxTurtleLength == 1 << 20);
  struct Case {
    std::string leaf;
    bool allowed;
  };
  // 2^15 * 4 moves is the limit. Characters: each level adds its own 4 to twice the one below,
  // 4 * (2^15 - 1) + 2^15 * n in all, within 2^20 for a leaf of n = 28 characters.
  const Case cases[] = {{"RRRR", true},
                        {"RRRRR", false},
                        {std::string(28, ' '), true},
                        {std::string(29, ' '), false},
                        {std::string(27, ';') + "R", true}};
  for (const Case& c : cases) {
    const std::vector<std::string> texts = doublingLevels(c.leaf);
    const std::vector<std::string_view> stored(texts.begin(), texts.end());
    if (c.allowed) {
      drawn({0, 10}, ref(0), stored);
      const int moves = 32768 * static_cast<int>(std::count(c.leaf.begin(), c.leaf.end(), 'R'));
      EXPECT_EQ(screen.lastPoint(), (Point{moves, 10})) << c.leaf;
      continue;
    }
    EXPECT_TRUE(raisesIllegalFunctionCall(
        [&] {
          drawn({0, 10}, ref(0), stored);
        },
        ScreenOperation::DrawTurtle))
        << c.leaf;
    EXPECT_EQ(litPixels(screen), (std::vector<Point>{{0, 10}})) << c.leaf;
    EXPECT_EQ(screen.lastPoint(), (Point{0, 10})) << c.leaf;
  }
  // The command string's own moves are not limited: reading it is all they cost.
  const std::vector<std::string> oneMove = doublingLevels("R");
  const std::vector<std::string_view> stored(oneMove.begin(), oneMove.end());
  drawn({0, 20}, std::string(300000, 'R') + ref(15), stored);
  EXPECT_EQ(screen.lastPoint(), (Point{300001, 20}));
}

}  // namespace
