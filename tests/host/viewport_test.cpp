#include "host/output/viewport.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>

namespace host {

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

TEST(Viewport, scaleModesPlaceThePicture) {
  struct Case {
    Size output;
    ScaleMode mode;
    Rectangle expected;
  };
  const Case cases[] = {
      {{1280, 960}, ScaleMode::Sharp, {0, 0, 1280, 960}},
      {{1280, 960}, ScaleMode::Integer, {0, 0, 1280, 960}},      // already 4 x 320 x 240
      {{1280, 1024}, ScaleMode::Integer, {0, 32, 1280, 960}},    // full screen on 1280 x 1024
      {{1920, 1080}, ScaleMode::Integer, {320, 60, 1280, 960}},  // 4: black all around
      {{1920, 1080}, ScaleMode::Smooth, {240, 0, 1440, 1080}},   // smooth fills the 4:3 height
      {{1000, 700}, ScaleMode::Integer, {180, 110, 640, 480}},   // 3 across would need 720 rows
      {{300, 200}, ScaleMode::Integer, {17, 0, 266, 200}},       // below one multiple: 4:3 anyway
  };
  for (const Case& c : cases) {
    EXPECT_EQ(pictureRectangle(c.output, c.mode), c.expected)
        << c.output.width << "x" << c.output.height << " " << scaleModeName(c.mode);
  }
}

TEST(Viewport, aRememberedPlaceOffEveryDisplayIsNotShown) {
  const Rectangle displays[] = {{0, 0, 1920, 1080}, {1920, 0, 1280, 1024}};
  struct Case {
    WindowPlace place;
    bool shows;
  };
  const Case cases[] = {
      {{100, 100, 1280, 960}, true},
      {{2000, 50, 960, 720}, true},            // on the second display
      {{-1200, 40, 1280, 960}, true},          // mostly off to the left, 80 columns still on
      {{-1250, 40, 1280, 960}, false},         // 30 columns on: too little to grab
      {{3300, 100, 1280, 960}, false},         // right of both (a display unplugged)
      {{100, 1070, 1280, 960}, false},         // 10 rows left on the first display
      {{100, -2000, 1280, 960}, false},        // above every display
      {{2147483000, 0, 2147483, 960}, false},  // sums that would overflow an int
      {{10, 10, 20, 10}, true},                // a tiny window needs only show whole
  };
  for (const Case& c : cases) {
    EXPECT_EQ(placeShowsOnADisplay(c.place, displays), c.shows)
        << c.place.x << "," << c.place.y << " " << c.place.width << "x" << c.place.height;
  }
  EXPECT_FALSE(placeShowsOnADisplay(WindowPlace{0, 0, 640, 480}, {}));
}

TEST(Viewport, aWindowOpensWhereItWasOrMadeToFitTheDisplayItOpensOn) {
  // A 1280 x 1024 display with no panel, and right of it a 1920 x 1080 one whose panel takes 30
  // rows at the top. The frame is the one Openbox draws: 1 on the sides, 20 above, 5 below.
  const DisplayArea displays[] = {{{0, 0, 1280, 1024}, {0, 0, 1280, 1024}},
                                  {{1280, 0, 1920, 1080}, {1280, 30, 1920, 1050}}};
  const FrameExtents none{};
  const FrameExtents framed{20, 1, 5, 1};
  struct Case {
    const char* what;
    std::optional<WindowPlace> saved;
    FrameExtents frame;
    WindowPlace expected;
  };
  const Case cases[] = {
      {"first run", std::nullopt, none, {0, 32, 1280, 960}},
      {"first run, framed: a step smaller", std::nullopt, framed, {159, 139, 960, 720}},
      {"fits", WindowPlace{100, 50, 960, 720}, framed, {100, 50, 960, 720}},
      {"on the second display", WindowPlace{1500, 40, 1280, 960}, framed, {1500, 40, 1280, 960}},
      {"too large: 4:3 that fits", WindowPlace{-1600, 0, 2880, 2160}, none, {0, 32, 1280, 960}},
      {"too large, framed", WindowPlace{-1600, 0, 2880, 2160}, framed, {1, 21, 1276, 957}},
      {"too large on the second", WindowPlace{1300, 0, 2880, 2160}, none, {1540, 30, 1400, 1050}},
      {"pokes out below", WindowPlace{100, 800, 640, 480}, framed, {100, 519, 640, 480}},
      {"under the panel", WindowPlace{1400, 10, 1280, 960}, none, {1400, 30, 1280, 960}},
      {"16385 wide", WindowPlace{0, 0, 16385, 720}, none, {0, 32, 1280, 960}},
      {"no width", WindowPlace{0, 0, 0, 720}, none, {0, 32, 1280, 960}},
      {"negative height", WindowPlace{0, 0, 960, -720}, none, {0, 32, 1280, 960}},
      {"below the least size", WindowPlace{0, 0, 200, 150}, none, {0, 32, 1280, 960}},
      {"off every display", WindowPlace{5000, 40, 960, 720}, none, {0, 32, 1280, 960}},
      {"sums that overflow", WindowPlace{2147483000, 0, 16384, 960}, none, {0, 32, 1280, 960}},
  };
  for (const Case& c : cases) {
    const WindowPlace p = openingPlace(c.saved, displays, c.frame);
    EXPECT_EQ(p, c.expected) << c.what << ": " << p.x << "," << p.y << " " << p.width << "x"
                             << p.height;
  }
  // No display known: one of 1280 x 960. A display smaller than the least window: the least.
  EXPECT_EQ(openingPlace(std::nullopt, {}, none), (WindowPlace{0, 0, 1280, 960}));
  const DisplayArea tiny[] = {{{0, 0, 300, 200}, {0, 0, 300, 200}}};
  EXPECT_EQ(openingPlace(WindowPlace{0, 0, 640, 480}, tiny, none),
            (WindowPlace{-10, -20, 320, 240}));
}

}  // namespace
}  // namespace host
