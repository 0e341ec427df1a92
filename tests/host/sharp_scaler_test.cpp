/*
 * Scales known pictures to a target size and compares the output with the picture pixels it should
 * show. A scaler has to be configured before scaleAll runs, because the output buffer is sized
 * from its target. Both sides are compared as packed red, green and blue words. The tests go from
 * whole multiples, where the answer is exact, to 4.8 output rows per picture row, then to the
 * output rows one picture row can reach and to how the modes treat a hard edge.
 */
#include "host/output/sharp_scaler.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "tests/support/picture_pattern.h"

namespace host {
namespace {

// Red goes to bits 16 to 23, green to 8 to 15 and blue to 0 to 7. The top byte stays 0, so output
// with anything set there would not match.
std::uint32_t pixel(const Picture& p, int x, int y) {
  const Rgb c = p.at(x, y);
  return (std::uint32_t{c.r} << 16) | (std::uint32_t{c.g} << 8) | c.b;
}

std::vector<std::uint32_t> scaleAll(SharpScaler& scaler, const Picture& p) {
  std::vector<std::uint32_t> out(static_cast<std::size_t>(scaler.target().width) *
                                 scaler.target().height);
  // The stride is the target's width, so rows lie without gaps and pixel x, y is at y * width + x.
  scaler.scaleRows(p, 0, scaler.target().height, out.data(), scaler.target().width);
  return out;
}

TEST(SharpScaler, wholeMultiplesRepeatEachPixelExactly) {
  for (const auto& [width, target] : {std::pair{320, Size{1280, 800}}, {640, Size{1280, 600}}}) {
    const auto p = testing_support::picturePattern(width);
    SharpScaler scaler;
    scaler.configure(width, target);
    const auto out = scaleAll(scaler, *p);
    // 320 to 1280 x 800 gives 4 by 4 and 640 to 1280 x 600 gives 2 by 3, so equal and unequal
    // factors are both tried.
    const int mx = target.width / width, my = target.height / Picture::kHeight;
    for (int y = 0; y < target.height; ++y) {
      for (int x = 0; x < target.width; ++x) {
        ASSERT_EQ(out[y * target.width + x], pixel(*p, x / mx, y / my)) << x << "," << y;
      }
    }
  }
}

TEST(SharpScaler, theRemainderBlendsOnlyNeighboursAtPixelEdges) {
  // 320 x 200 at 4:3 in 1280 x 960: 4 x 4 whole, then 4.8 / 4 across rows.
  const auto p = testing_support::picturePattern(320);
  SharpScaler scaler;
  scaler.configure(320, Size{1280, 960});
  const auto out = scaleAll(scaler, *p);
  std::vector<int> exactRows(Picture::kHeight, 0);
  for (int y = 0; y < 960; ++y) {
    const std::uint32_t* row = &out[y * 1280];
    int exactOf = -1;
    // The first picture row that matches wins, so the count further down relies on a pattern whose
    // rows differ: two alike would both count for the upper one.
    for (int r = 0; r < Picture::kHeight && exactOf < 0; ++r) {
      bool same = true;
      for (int x = 0; x < 1280 && same; ++x) same = row[x] == pixel(*p, x / 4, r);
      if (same) exactOf = r;
    }
    if (exactOf >= 0) {
      ++exactRows[exactOf];
      continue;
    }
    // A blended row lies between two neighbouring picture rows, channel by channel.
    const int r = y * 200 / 960;
    // Output row 4 covers picture rows 0.83 to 1.04, so r is 0 and the other half of the mix is
    // row 1. The clamps keep the first and last rows inside the picture.
    const int a = std::max(r - 1, 0), b = std::min(r + 1, 199);
    // 37 shares no factor with 4, so the sampled columns reach all four output positions within a
    // picture pixel.
    for (int x = 0; x < 1280; x += 37) {
      const std::uint32_t got = row[x];
      const std::uint32_t lo = pixel(*p, x / 4, a), mid = pixel(*p, x / 4, r),
                          hi = pixel(*p, x / 4, b);
      const auto green = [](std::uint32_t c) { return int((c >> 8) & 0xFF); };
      const int g = green(got);
      const bool between =
          (g >= std::min(green(lo), green(mid)) && g <= std::max(green(lo), green(mid))) ||
          (g >= std::min(green(mid), green(hi)) && g <= std::max(green(mid), green(hi)));
      EXPECT_TRUE(between) << "row " << y << " column " << x;
    }
  }
  // Every picture row keeps at least 3 of its 4.8 output rows sharp: the blur is one row.
  for (int r = 0; r < Picture::kHeight; ++r) EXPECT_GE(exactRows[r], 3) << r;
}

TEST(SharpScaler, aChangedPictureRowTouchesOnlyTheOutputRowsShowingIt) {
  // Sharp: a row and one blended row at each edge; smooth: a row blends with both neighbours.
  for (const auto& [mode, widest] : {std::pair{ScaleMode::Sharp, 7}, {ScaleMode::Smooth, 11}}) {
    auto p = testing_support::picturePattern(320);
    SharpScaler scaler;
    scaler.configure(320, Size{1280, 960}, mode);
    const auto before = scaleAll(scaler, *p);
    for (int row : {0, 57, 100, 199}) {
      auto changed = testing_support::picturePattern(320);
      // Flipping the top bit moves the first of the pixel's three bytes by exactly 128, enough to
      // show even after blending.
      for (int x = 0; x < 320; ++x) changed->rgb[(row * 320 + x) * 3] ^= 0x80;
      const auto after = scaleAll(scaler, *changed);
      // The range is half open. Picture row 57 covers 273.6 to 278.4, so it touches output rows
      // 273 to 278, six of the seven allowed in sharp mode.
      const int first = scaler.firstOutputRowShowing(row);
      const int end = scaler.endOutputRowShowing(row);
      EXPECT_LE(end - first, widest) << row;
      for (int y = 0; y < 960; ++y) {
        const bool differs =
            !std::equal(&before[y * 1280], &before[y * 1280] + 1280, &after[y * 1280]);
        if (differs) {
          EXPECT_TRUE(y >= first && y < end) << "picture row " << row << " output row " << y;
        }
      }
    }
  }
}

TEST(SharpScaler, smoothBlendsAcrossWholePixelsWhereSharpKeepsEdgesHard) {
  // Black left, white right: at exactly 4 x across sharp has no blended column at all; smooth
  // ramps over the four output pixels between the two pixels' centres.
  auto p = std::make_unique<Picture>();
  for (int y = 0; y < Picture::kHeight; ++y) {
    for (int x = 160; x < 320; ++x) {
      for (int c = 0; c < 3; ++c) p->rgb[(y * 320 + x) * 3 + c] = 255;
    }
  }
  const auto blendedColumns = [&](ScaleMode mode) {
    SharpScaler scaler;
    scaler.configure(320, Size{1280, 960}, mode);
    const auto out = scaleAll(scaler, *p);
    int blended = 0;
    for (int x = 0; x < 1280; ++x) {
      // The edge is at column 640 and the two pixel centres at 638 and 642, so smooth leaves
      // columns 638 to 641 grey. All picture rows are alike, so blending between rows adds no grey
      // here.
      const std::uint32_t c = out[500 * 1280 + x];
      if (c != 0 && c != 0xFFFFFF) ++blended;
    }
    return blended;
  };
  EXPECT_EQ(blendedColumns(ScaleMode::Sharp), 0);
  EXPECT_EQ(blendedColumns(ScaleMode::Integer), 0);
  EXPECT_EQ(blendedColumns(ScaleMode::Smooth), 4);
}

}  // namespace
}  // namespace host
