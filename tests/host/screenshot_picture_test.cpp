/*
 * Checks how a picture is scaled to the 1280 by 960 screenshot, by working out where each source
 * pixel must land. Across, a pixel has to fill its whole block of columns; down, only the row at
 * its centre is compared.
 */
#include "host/output/screenshot_picture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

#include "tests/support/picture_pattern.h"

namespace host {
namespace {

Rgb shotAt(const ScreenshotPicture& shot, int x, int y) {
  const std::uint8_t* p = &shot.rgb()[(static_cast<std::size_t>(y) * ScreenshotPicture::kWidth +
                                       static_cast<std::size_t>(x)) *
                                      3];
  return Rgb{p[0], p[1], p[2]};
}

TEST(ScreenshotPicture, everyPixelOfEitherWidthShowsWholeAcrossAndAtItsCentreDown) {
  ScreenshotPicture shot;  // one for both widths, in turn, as the worker has
  // Going back to 320 after 640 would show anything left over from the other width.
  for (const int width : {320, 640, 320}) {
    const auto picture = testing_support::picturePattern(width);
    shot.scale(*picture);
    ASSERT_EQ(shot.rgb().size(), std::size_t{1280} * 960 * 3);
    // At width 320 pixel 1 covers columns 4 to 7, at 640 columns 2 and 3.
    const int across = ScreenshotPicture::kWidth / width;  // 4 or 2: whole multiples
    for (int y = 0; y < Picture::kHeight; ++y) {
      const int centreRow = (2 * y + 1) * ScreenshotPicture::kHeight / (2 * Picture::kHeight);
      for (int x = 0; x < width; ++x) {
        for (int column = x * across; column < (x + 1) * across; ++column) {
          ASSERT_EQ(shotAt(shot, column, centreRow), picture->at(x, y))
              << "width " << width << ", pixel " << x << "," << y;
        }
      }
    }
  }
}

}  // namespace
}  // namespace host
