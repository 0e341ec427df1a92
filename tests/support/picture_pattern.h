#pragma once
// A picture for the scaling tests: every pixel differs from its neighbours, so that a pixel
// shown in the wrong place, or blended where it should not be, shows.

#include <cstdint>
#include <memory>

#include "host/output/picture.h"

namespace testing_support {

inline std::unique_ptr<host::Picture> picturePattern(int width) {
  auto p = std::make_unique<host::Picture>();
  p->width = width;
  for (int y = 0; y < host::Picture::kHeight; ++y) {
    for (int x = 0; x < width; ++x) {
      std::uint8_t* px = &p->rgb[(y * width + x) * 3];
      px[0] = static_cast<std::uint8_t>(x * 7);
      px[1] = static_cast<std::uint8_t>(y * 13);
      px[2] = static_cast<std::uint8_t>((x + y) * 3 % 256);
    }
  }
  return p;
}

}  // namespace testing_support
