// The flood fill.

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <deque>
#include <vector>

#include "machine/screen/screen.h"
#include "tests/machine/screen_fixture.h"

namespace {

using machine::Point;
using machine::Screen;
using screen_testing::GraphicsScreenTest;

using Pixels = std::vector<std::uint8_t>;

Pixels pixelsOf(const Screen& screen) {
  return Pixels(screen.pixels().begin(), screen.pixels().end());
}

// The region reached from the seed through 4-neighbours that are not the border colour,
// found breadth first, painted into a copy of the pixels.
Pixels referenceFill(Pixels pixels, int seedX, int seedY, std::uint8_t fill, std::uint8_t border) {
  const auto at = [](int x, int y) { return static_cast<std::size_t>(y * 320 + x); };
  if (pixels[at(seedX, seedY)] == border) return pixels;
  std::vector<bool> reached(pixels.size(), false);
  std::deque<Point> queue{{seedX, seedY}};
  reached[at(seedX, seedY)] = true;
  while (!queue.empty()) {
    const Point p = queue.front();
    queue.pop_front();
    pixels[at(p.x, p.y)] = fill;
    const Point neighbours[] = {{p.x - 1, p.y}, {p.x + 1, p.y}, {p.x, p.y - 1}, {p.x, p.y + 1}};
    for (const Point n : neighbours) {
      if (n.x < 0 || n.x >= 320 || n.y < 0 || n.y >= 200) continue;
      if (reached[at(n.x, n.y)] || pixels[at(n.x, n.y)] == border) continue;
      reached[at(n.x, n.y)] = true;
      queue.push_back(n);
    }
  }
  return pixels;
}

TEST_F(GraphicsScreenTest, anEmptyScreenFillsWhole) {
  screen.paint(100, 100, 2);
  EXPECT_EQ(pixelsOf(screen), Pixels(320 * 200, 2));
  EXPECT_EQ(screen.drawingColour(), 2);
  EXPECT_EQ(screen.lastPoint(), (Point{100, 100}));
}

TEST_F(GraphicsScreenTest, aDiagonalLineIsAWallThatTheFillDoesNotSlipThrough) {
  screen.drawLine(0, 0, 199, 199, 3);
  screen.paint(150, 10, 1, 3);
  for (int y = 0; y < 200; ++y) {
    for (int x = 0; x < 320; ++x) {
      const int expected = x == y ? 3 : x > y ? 1 : 0;
      ASSERT_EQ(screen.pixel(x, y), expected) << x << "," << y;
    }
  }
}

TEST_F(GraphicsScreenTest, aSeedOnTheBorderColourPaintsNothing) {
  screen.drawCircle(160, 100, 30, 2);
  const Pixels before = pixelsOf(screen);
  const auto revision = screen.revision();
  screen.paint(190, 100, 1, 2);
  EXPECT_EQ(pixelsOf(screen), before);
  EXPECT_EQ(screen.revision(), revision);
  // It still counts as the last drawing: colour and point are taken.
  EXPECT_EQ(screen.drawingColour(), 1);
  EXPECT_EQ(screen.lastPoint(), (Point{190, 100}));
}

TEST_F(GraphicsScreenTest, otherColoursInsideThePaintedRegionArePaintedOver) {
  screen.drawLine(10, 10, 30, 10);
  screen.drawLine(30, 10, 30, 30);
  screen.drawLine(30, 30, 10, 30);
  screen.drawLine(10, 30, 10, 10);
  screen.plot(20, 20, 2);
  screen.plot(21, 20, 1);  // already the fill colour
  screen.paint(15, 15, 1, 3);
  for (int y = 11; y < 30; ++y) {
    for (int x = 11; x < 30; ++x) ASSERT_EQ(screen.pixel(x, y), 1) << x << "," << y;
  }
  EXPECT_EQ(screen.pixel(5, 5), 0);
  EXPECT_EQ(screen.pixel(10, 20), 3);
}

TEST_F(GraphicsScreenTest, aSeedOffTheScreenIsMovedOntoIt) {
  screen.drawLine(0, 20, 319, 20);
  screen.paint(-40, -40, 2, 3);
  EXPECT_EQ(screen.pixel(0, 0), 2);
  EXPECT_EQ(screen.pixel(319, 19), 2);
  EXPECT_EQ(screen.pixel(0, 21), 0);
  EXPECT_EQ(screen.lastPoint(), (Point{-40, -40}));
}

TEST_F(GraphicsScreenTest, mazesAndSpeckledScreensFillLikeABreadthFirstSearch) {
  // A serpentine: walls from alternate edges, so the region winds through the whole screen.
  for (int x = 4; x < 320; x += 4) {
    if (x % 8 == 0) {
      screen.drawLine(x, 0, x, 196, 3);
    } else {
      screen.drawLine(x, 3, x, 199, 3);
    }
  }
  Pixels expected = referenceFill(pixelsOf(screen), 0, 199, 2, 3);
  screen.paint(0, 199, 2, 3);
  EXPECT_EQ(pixelsOf(screen), expected);

  // Random speckle of every colour, filled with a colour other than the border.
  std::uint32_t state = 12345;
  for (int y = 0; y < 200; ++y) {
    for (int x = 0; x < 320; ++x) {
      state = state * 1664525U + 1013904223U;
      screen.plot(x, y, static_cast<int>(state >> 30));
    }
  }
  for (const auto& [fill, border] : {std::pair{1, 3}, std::pair{0, 2}, std::pair{3, 3}}) {
    expected = referenceFill(pixelsOf(screen), 160, 100, static_cast<std::uint8_t>(fill),
                             static_cast<std::uint8_t>(border));
    screen.paint(160, 100, fill, border);
    EXPECT_EQ(pixelsOf(screen), expected) << fill << " up to " << border;
  }
}

TEST_F(GraphicsScreenTest, aCheckerboardOfSinglePixelRunsFillsWithoutRunningOutOfRoom) {
  // Every row alternates, so the region is as many separate runs as the screen can hold.
  for (int y = 0; y < 200; ++y) {
    for (int x = (y % 2); x < 320; x += 2) screen.plot(x, y, 3);
  }
  // Open every other column so that single-pixel runs join up vertically.
  for (int x = 1; x < 320; x += 4) screen.drawLine(x, 0, x, 199, 0);
  const Pixels expected = referenceFill(pixelsOf(screen), 1, 0, 1, 3);
  screen.paint(1, 0, 1, 3);
  EXPECT_EQ(pixelsOf(screen), expected);
}

}  // namespace
