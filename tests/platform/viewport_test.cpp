#include "platform/output/viewport.h"

#include <gtest/gtest.h>

#include <ostream>

namespace platform {

// Readable failures.
void PrintTo(const Size& s, std::ostream* os) {
  *os << s.width << "x" << s.height;
}
void PrintTo(const Rectangle& r, std::ostream* os) {
  *os << r.width << "x" << r.height << "+" << r.x << "+" << r.y;
}

namespace {

TEST(Viewport, aspectRectangleIsTheLargestCentredFourByThree) {
  struct Case {
    Size output;
    Rectangle expected;
  };
  const Case cases[] = {
      {{1280, 960}, {0, 0, 1280, 960}},      // exactly 4:3
      {{1920, 1080}, {240, 0, 1440, 1080}},  // wide: bars left and right
      {{800, 1000}, {0, 200, 800, 600}},     // tall: bars above and below
      {{1001, 751}, {0, 0, 1001, 750}},      // odd sizes round down, never overflow
      {{3, 2}, {0, 0, 4, 3}},                // minimised window still gets a rectangle
  };
  for (const Case& c : cases) {
    const Rectangle r = aspectRectangle(c.output);
    EXPECT_EQ(r, c.expected) << c.output.width << "x" << c.output.height;
    EXPECT_LE(r.width * 3, r.height * 4 + 3);
    EXPECT_GE(r.width * 3, r.height * 4 - 4);
  }
}

TEST(Viewport, wholeMultiplesAreChosenSeparatelyPerAxis) {
  struct Case {
    Size picture;
    Size target;
    Size expected;
  };
  const Case cases[] = {
      {{320, 200}, {1280, 960}, {1280, 800}},    // 4 x 4 (960 / 200 = 4.8)
      {{640, 200}, {1280, 960}, {1280, 800}},    // text at 80 columns: 2 x 4
      {{320, 200}, {1440, 1080}, {1280, 1000}},  // 4.5 x 5.4: 4 x 5
      {{320, 200}, {319, 150}, {320, 200}},      // smaller than the picture: 1 x 1
      {{640, 200}, {960, 720}, {640, 600}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(wholeMultipleSize(c.picture, c.target), c.expected)
        << c.picture.width << " into " << c.target.width << "x" << c.target.height;
  }
}

TEST(Viewport, defaultWindowIsTheLargestWholeMultipleThatFitsWithDecorations) {
  struct Case {
    Size usable;
    Size decorations;
    Size expected;
  };
  const Case cases[] = {
      {{1280, 1024}, {0, 0}, {1280, 960}},
      {{1920, 1050}, {0, 0}, {1280, 960}},   // height limits: 4 x 240 = 960
      {{1280, 960}, {2, 30}, {960, 720}},    // a title bar pushes it down one step
      {{3840, 2160}, {0, 0}, {2880, 2160}},  // 4K desktop: 9
      {{300, 200}, {0, 0}, {320, 240}},      // tiny desktop: never below one multiple
  };
  for (const Case& c : cases) {
    EXPECT_EQ(defaultWindowSize(c.usable, c.decorations), c.expected)
        << c.usable.width << "x" << c.usable.height;
  }
}

}  // namespace
}  // namespace platform
