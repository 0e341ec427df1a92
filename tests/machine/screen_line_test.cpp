// Pixels, lines and filled boxes.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "machine/screen/screen.h"
#include "tests/machine/screen_fixture.h"

namespace {

using machine::Point;
using machine::Screen;
using screen_testing::GraphicsScreenTest;
using screen_testing::litPixels;

// The order in which litPixels scans the screen, so sorted lists can be compared with its result
// directly.
bool rowMajorLess(Point a, Point b) {
  return a.y != b.y ? a.y < b.y : a.x < b.x;
}

// Works on its own copy of the points. Sorting has to come first, since std::unique removes only
// neighbouring duplicates.
std::vector<Point> sorted(std::vector<Point> points) {
  std::sort(points.begin(), points.end(), rowMajorLess);
  points.erase(std::unique(points.begin(), points.end()), points.end());
  return points;
}

// The line as its rules read: both ends moved onto the screen, the longer axis stepped every
// pixel, the other when the running error reaches the major length.
std::vector<Point> referenceLine(int x1, int y1, int x2, int y2) {
  const auto onto = [](int value, int last) { return std::max(0, std::min(value, last)); };
  x1 = onto(x1, 319);
  x2 = onto(x2, 319);
  y1 = onto(y1, 199);
  y2 = onto(y2, 199);
  // Taken after the ends are moved onto the screen, so the differences are at most 319 and 199.
  // With raw ends of -2147483647 and 2147483647 the subtraction would overflow.
  const int dx = std::abs(x2 - x1);
  const int dy = std::abs(y2 - y1);
  // On a tie y is the major axis.
  const bool majorIsX = dy < dx;
  const int major = majorIsX ? dx : dy;
  const int minor = majorIsX ? dy : dx;
  // Gives 0 once the coordinate has arrived, so neither axis can run past its end.
  const auto towards = [](int from, int to) { return from < to ? 1 : from > to ? -1 : 0; };
  // Starting at half the major length centres the minor steps. For (0, 0)-(4, 2) the error starts
  // at 2 and reaches 4 at once, so y moves to 1 together with x; it reaches 4 again at the third
  // point, giving (0,0), (1,1), (2,1), (3,2), (4,2).
  int error = major / 2;
  int x = x1;
  int y = y1;
  std::vector<Point> points;
  // There are major + 1 points, as both ends are drawn. When the ends coincide, major is 0 and the
  // loop gives one point.
  for (int i = 0; i <= major; ++i) {
    points.push_back({x, y});
    error += minor;
    if (error >= major) {
      error -= major;
      if (majorIsX) {
        y += towards(y, y2);
      } else {
        x += towards(x, x2);
      }
    }
    if (majorIsX) {
      x += towards(x, x2);
    } else {
      y += towards(y, y2);
    }
  }
  return sorted(points);
}

TEST_F(GraphicsScreenTest, plotSetsAPixelOnTheScreenAndAlwaysMovesTheLastPoint) {
  screen.plot(0, 0, 1);
  screen.plot(319, 199, 6);  // 6 draws with its low two bits
  screen.plot(320, 5, 3);
  screen.plot(-1, 5, 3);
  screen.plot(5, 200, 3);
  EXPECT_EQ(litPixels(screen), (std::vector<Point>{{0, 0}, {319, 199}}));
  EXPECT_EQ(screen.pixel(319, 199), 2);
  // The points off the screen draw nothing, yet the latest of them still sets the last point.
  EXPECT_EQ(screen.lastPoint(), (Point{5, 200}));
  EXPECT_EQ(screen.drawingColour(), 3);
}

TEST_F(GraphicsScreenTest, shortLinesStepExactlyAsTheErrorTermSays) {
  struct Case {
    int x1, y1, x2, y2;
    // Sorted before the comparison, because litPixels can tell which pixels are set but not in
    // which order.
    std::vector<Point> pixels;  // in drawing order
  };
  const Case cases[] = {
      {0, 0, 4, 2, {{0, 0}, {1, 1}, {2, 1}, {3, 2}, {4, 2}}},
      {4, 2, 0, 0, {{4, 2}, {3, 1}, {2, 1}, {1, 0}, {0, 0}}},
      {0, 0, 1, 3, {{0, 0}, {0, 1}, {1, 2}, {1, 3}}},
      {0, 0, 3, 3, {{0, 0}, {1, 1}, {2, 2}, {3, 3}}},
      {2, 3, 2, 0, {{2, 3}, {2, 2}, {2, 1}, {2, 0}}},
      {0, 5, 3, 5, {{0, 5}, {1, 5}, {2, 5}, {3, 5}}},
      {7, 7, 7, 7, {{7, 7}}},
      // Ends off the screen are moved onto it coordinate by coordinate.
      {-10, 5, 3, 5, {{0, 5}, {1, 5}, {2, 5}, {3, 5}}},
      {316, -4, 330, -9, {{316, 0}, {317, 0}, {318, 0}, {319, 0}}},
  };
  for (const Case& c : cases) {
    screen.clearScreen();
    screen.drawLine(c.x1, c.y1, c.x2, c.y2, 2);
    EXPECT_EQ(litPixels(screen), sorted(c.pixels))
        << "(" << c.x1 << "," << c.y1 << ")-(" << c.x2 << "," << c.y2 << ")";
    // The end as it was passed, even where the drawn line stopped at the edge.
    EXPECT_EQ(screen.lastPoint(), (Point{c.x2, c.y2}));
    EXPECT_EQ(screen.drawingColour(), 2);
  }
}

TEST_F(GraphicsScreenTest, linesMatchTheirRulesAcrossTheScreenAndOffIt) {
  struct Case {
    int x1, y1, x2, y2;
  };
  const Case cases[] = {
      {100, 100, 400, 250},  {0, 0, 319, 199},
      {319, 0, 0, 199},      {0, 199, 319, 0},
      {160, 100, 161, 199},  {13, 170, 290, 171},
      {-500, -500, 900, 80}, {50, 300, 60, -20},
      {300, 10, 20, 11},     {-2147483647, 5, 2147483647, 6},
      {5, 5, 5, 150},
  };
  for (const Case& c : cases) {
    screen.clearScreen();
    screen.drawLine(c.x1, c.y1, c.x2, c.y2);
    EXPECT_EQ(litPixels(screen), referenceLine(c.x1, c.y1, c.x2, c.y2))
        << "(" << c.x1 << "," << c.y1 << ")-(" << c.x2 << "," << c.y2 << ")";
  }
}

// The end (400, 250) becomes (319, 199), so the line falls 99 rows over 219 columns instead of 150
// over 300.
TEST_F(GraphicsScreenTest, aLineRunningOffTheCornerEndsOnTheCornerWithItsSlopeChanged) {
  screen.drawLine(100, 100, 400, 250);
  const std::vector<Point> lit = litPixels(screen);
  ASSERT_EQ(lit.size(), 220U);  // 100..319 along x
  EXPECT_EQ(lit.front(), (Point{100, 100}));
  EXPECT_EQ(lit.back(), (Point{319, 199}));
  EXPECT_EQ(screen.lastPoint(), (Point{400, 250}));
}

TEST_F(GraphicsScreenTest, fillBoxFillsBetweenCornersInAnyOrderWithinTheScreen) {
  // Corners given from the lower right to the upper left; both are part of the box, which makes 4
  // x 3 pixels.
  screen.fillBox(12, 8, 9, 6, 1);
  std::vector<Point> expected;
  for (int y = 6; y <= 8; ++y) {
    for (int x = 9; x <= 12; ++x) expected.push_back({x, y});
  }
  EXPECT_EQ(litPixels(screen), expected);
  EXPECT_EQ(screen.lastPoint(), (Point{9, 6}));

  screen.clearScreen();
  // Here the box is cut to the screen, leaving columns 0..2 and rows 190..199.
  screen.fillBox(-50, 190, 2, 400, 3);
  expected.clear();
  for (int y = 190; y <= 199; ++y) {
    for (int x = 0; x <= 2; ++x) expected.push_back({x, y});
  }
  EXPECT_EQ(litPixels(screen), expected);
  EXPECT_EQ(screen.lastPoint(), (Point{2, 400}));
}

TEST_F(GraphicsScreenTest, fillBoxInColourZeroErases) {
  screen.fillBox(0, 0, 319, 199, 3);
  screen.fillBox(1, 1, 318, 198, 0);
  // What remains is a frame one pixel wide: two full rows of 320, and two columns of the 198 rows
  // between them.
  EXPECT_EQ(litPixels(screen).size(), 2U * 320 + 2U * 198);
  EXPECT_EQ(screen.drawingColour(), 0);
}

}  // namespace
