/*
 * Stateless whole-pixel arithmetic that fits a centred 4:3 rectangle into an output, enlarges a
 * picture by whole factors and chooses a starting window size.
 */
#include "platform/output/viewport.h"

#include <algorithm>
#include <cstdint>

namespace platform {

// For 1920 x 1080 the full width would need 1440 rows, so the height rules: 1440 x 1080 at x 240.
Rectangle aspectRectangle(Size output) {
  const int width = std::max(output.width, 4);
  const int height = std::max(output.height, 3);
  // Widest 4:3 rectangle that is not taller than the output; 64-bit so that a huge output
  // cannot overflow the products.
  std::int64_t w = width;
  std::int64_t h = w * 3 / 4;
  if (h > height) {
    h = height;
    w = h * 4 / 3;
  }
  const int x = static_cast<int>((output.width - w) / 2);
  const int y = static_cast<int>((output.height - h) / 2);
  return Rectangle{std::max(x, 0), std::max(y, 0), static_cast<int>(w), static_cast<int>(h)};
}

Size wholeMultipleSize(Size picture, Size target) {
  // Each axis gets its own factor: 640 x 200 into 1300 x 1000 gives 1280 x 1000.
  const int mx = std::max(target.width / std::max(picture.width, 1), 1);
  const int my = std::max(target.height / std::max(picture.height, 1), 1);
  return Size{picture.width * mx, picture.height * my};
}

Size defaultWindowSize(Size usableArea, Size decorations) {
  constexpr Size kUnit{320, 240};
  const int roomX = usableArea.width - decorations.width;
  const int roomY = usableArea.height - decorations.height;
  // The tighter axis decides: 1920 x 1080 allows 6 and 4, giving 1280 x 960.
  const int multiple = std::max(std::min(roomX / kUnit.width, roomY / kUnit.height), 1);
  return Size{kUnit.width * multiple, kUnit.height * multiple};
}

}  // namespace platform
