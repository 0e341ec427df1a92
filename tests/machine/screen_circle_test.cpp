// Circles with the 213/256 aspect factor.

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "machine/screen/screen.h"
#include "tests/machine/screen_fixture.h"
#include "tests/support/circle_walk.h"

namespace {

using machine::Point;
using screen_testing::GraphicsScreenTest;
using screen_testing::litPixels;

// The circle's points as its algorithm reads, the off-screen ones left out, in row-major
// order without repeats. With `lastA`, only the points of the steps up to a = lastA.
std::vector<Point> referenceCircle(int x, int y, int r, long long lastA = -1) {
  std::vector<Point> points;
  const auto add = [&](long long px, long long py) {
    if (px >= 0 && px < 320 && py >= 0 && py < 200) {
      points.push_back({static_cast<int>(px), static_cast<int>(py)});
    }
  };
  testing_support::walkCirclePoints(x, y, r, add, lastA);
  std::sort(points.begin(), points.end(),
            [](Point p, Point q) { return p.y != q.y ? p.y < q.y : p.x < q.x; });
  points.erase(std::unique(points.begin(), points.end()), points.end());
  return points;
}

TEST_F(GraphicsScreenTest, radiusZeroSetsTheCentreAndOneAPlus) {
  screen.drawCircle(50, 60, 0, 2);
  EXPECT_EQ(litPixels(screen), (std::vector<Point>{{50, 60}}));
  EXPECT_EQ(screen.pixel(50, 60), 2);
  screen.clearScreen();
  screen.drawCircle(50, 60, 1);
  EXPECT_EQ(litPixels(screen), (std::vector<Point>{{50, 59}, {49, 60}, {51, 60}, {50, 61}}));
}

TEST_F(GraphicsScreenTest, circlesMatchTheirAlgorithm) {
  struct Case {
    int x, y, r;
  };
  // Whole circles, the game's radii, and circles cut by every edge.
  const Case cases[] = {{160, 100, 5},  {160, 100, 36}, {110, 110, 5}, {100, 160, 31},
                        {0, 0, 20},     {319, 199, 36}, {160, 5, 60},  {300, 190, 11},
                        {-30, 100, 40}, {160, 100, 200}};
  for (const Case& c : cases) {
    screen.clearScreen();
    screen.drawCircle(c.x, c.y, c.r, 1);
    EXPECT_EQ(litPixels(screen), referenceCircle(c.x, c.y, c.r))
        << "centre (" << c.x << "," << c.y << ") radius " << c.r;
    EXPECT_EQ(screen.lastPoint(), (Point{c.x, c.y}));
  }
}

TEST_F(GraphicsScreenTest, radiusFiveSpansElevenAcrossAndNineDown) {
  screen.drawCircle(110, 110, 5);
  const std::vector<Point> lit = litPixels(screen);
  const auto [left, right] =
      std::minmax_element(lit.begin(), lit.end(), [](Point p, Point q) { return p.x < q.x; });
  EXPECT_EQ(right->x - left->x + 1, 11);
  EXPECT_EQ(lit.back().y - lit.front().y + 1, 9);
}

TEST_F(GraphicsScreenTest, hugeCirclesAroundOrFarFromTheScreenDrawNothingAndEnd) {
  screen.drawCircle(160, 100, 2147483647);
  screen.drawCircle(-2147483647 - 1, 2147483647, 2147483647);
  screen.drawCircle(2147483647, 100, 2147483000);
  EXPECT_TRUE(litPixels(screen).empty());
  EXPECT_EQ(screen.lastPoint(), (Point{2147483647, 100}));
  // Far enough away that a piece of its edge still crosses the screen.
  screen.drawCircle(-1000000, 100, 1000100);
  EXPECT_EQ(litPixels(screen), referenceCircle(-1000000, 100, 1000100));
  EXPECT_FALSE(litPixels(screen).empty());
}

// Large circles, centred far off the screen so that each part of the edge in turn crosses it:
// the right, left, top and bottom arcs and the four diagonals, where the walk of the points
// ends. The walk over the points off the screen is skipped; what it draws must not change.
TEST_F(GraphicsScreenTest, largeCirclesCrossingTheScreenFromFarAwayMatchTheirAlgorithm) {
  constexpr int r = 1000003;
  constexpr int down = 213 * r / 256;  // the vertical reach
  constexpr int diagonal = 707109;     // about r / sqrt(2), where the walk ends
  constexpr int diagonalDown = 213 * diagonal / 256;
  struct Case {
    int x, y;
  };
  const Case cases[] = {{160 - r, 100},
                        {160 + r, 37},
                        {100, 100 + down},
                        {250, 100 - down},
                        {160 - diagonal, 100 - diagonalDown},
                        {160 + diagonal, 100 + diagonalDown},
                        {160 - diagonal, 100 + diagonalDown},
                        {-diagonal, -diagonalDown},
                        {5 - r, 195},
                        {100, 2 - down}};
  for (const Case& c : cases) {
    screen.clearScreen();
    screen.drawCircle(c.x, c.y, r, 2);
    const std::vector<Point> expected = referenceCircle(c.x, c.y, r);
    EXPECT_EQ(litPixels(screen), expected) << "centre (" << c.x << "," << c.y << ")";
    EXPECT_FALSE(expected.empty()) << "centre (" << c.x << "," << c.y << ")";
  }
}

TEST_F(GraphicsScreenTest, circlesOfAnyCentreAndRadiusMatchTheirAlgorithm) {
  std::mt19937 random(20240611);
  std::uniform_int_distribution<int> radius(0, 3000);
  std::uniform_int_distribution<int> centre(-3000, 3300);
  for (int i = 0; i < 300; ++i) {
    const int r = radius(random);
    const int x = centre(random);
    const int y = centre(random);
    screen.clearScreen();
    screen.drawCircle(x, y, r, 1);
    ASSERT_EQ(litPixels(screen), referenceCircle(x, y, r))
        << "centre (" << x << "," << y << ") radius " << r;
  }
}

// The largest radius with its edge across the screen: the arc on the screen comes from the
// first few hundred points of its walk of about three billion, and nothing else is drawn.
TEST_F(GraphicsScreenTest, theLargestCircleWithItsEdgeAcrossTheScreenDrawsJustThatArc) {
  constexpr int kLargest = 2147483647;
  constexpr int kDown = static_cast<int>((213LL * kLargest + 128) / 256);
  struct Case {
    int x, y, r;
  };
  const Case cases[] = {{160 - kLargest, 100, kLargest},
                        {100, 100 + kDown, kLargest},
                        {kLargest, 150, kLargest - 200}};
  for (const Case& c : cases) {
    screen.clearScreen();
    screen.drawCircle(c.x, c.y, c.r, 3);
    const std::vector<Point> arc = referenceCircle(c.x, c.y, c.r, 4000);
    EXPECT_EQ(litPixels(screen), arc) << "centre (" << c.x << "," << c.y << ")";
    EXPECT_GT(arc.size(), 100u) << "centre (" << c.x << "," << c.y << ")";
  }
}

}  // namespace
