/*
 * Scans every pixel of the maskable icon at two sizes: all must be opaque, and the non-black pixel
 * farthest from the centre must lie within a set band.
 */
#include "tools/headless/emblem_icon.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

namespace {

TEST(EmblemIcon, aMaskableIconIsOpaqueWithTheEmblemInTheMiddleEveryShapeKeeps) {
  for (const int size : {192, 512}) {
    const std::vector<std::uint8_t> rgba = tools::maskableIconPixels(size);
    ASSERT_EQ(rgba.size(), static_cast<std::size_t>(size) * size * 4);
    int lit = 0;
    double farthest = 0;
    for (int y = 0; y < size; ++y) {
      for (int x = 0; x < size; ++x) {
        const std::uint8_t* p = &rgba[(static_cast<std::size_t>(y) * size + x) * 4];
        ASSERT_EQ(p[3], 255) << "at " << x << "," << y;
        if (p[0] == 0 && p[1] == 0 && p[2] == 0) continue;
        ++lit;
        // Distances are taken from pixel centres, hence the 0.5: at size 192 the pixel (96, 96) is
        // about 0.71 away.
        farthest = std::max(farthest, std::hypot(x + 0.5 - size / 2.0, y + 0.5 - size / 2.0));
      }
    }
    EXPECT_LE(farthest, 0.4 * size) << size;
    // The emblem is as large as the circle allows, not a speck in it.
    EXPECT_GE(farthest, 0.3 * size) << size;
    EXPECT_GT(lit, size * size / 10) << size;
  }
}

}  // namespace
