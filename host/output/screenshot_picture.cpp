/*
 * Renders a picture at 1280 x 960 with one of two scalers set up at construction, a band of rows
 * at a time, packing each band's 32-bit pixels into bytes.
 */
#include "host/output/screenshot_picture.h"

#include <algorithm>

namespace host {

ScreenshotPicture::ScreenshotPicture()
    : rgb_(new std::uint8_t[kBytes]), band_(new std::uint32_t[std::size_t{kWidth} * kBandRows]) {
  // Always sharp, whatever the window's scale mode: the screenshot is the picture itself.
  const Size size{kWidth, kHeight};
  narrowScaler_.configure(Picture::kMaxWidth / 2, size, ScaleMode::Sharp);
  wideScaler_.configure(Picture::kMaxWidth, size, ScaleMode::Sharp);
}

void ScreenshotPicture::scale(const Picture& picture) {
  SharpScaler& scaler = picture.width == Picture::kMaxWidth ? wideScaler_ : narrowScaler_;
  std::uint8_t* out = rgb_.get();
  for (int first = 0; first < kHeight; first += kBandRows) {
    const int end = std::min(first + kBandRows, kHeight);
    // The pitch equals the output width, so the band's rows lie end to end and one running pointer
    // reads them all below; 960 rows make 60 full bands.
    scaler.scaleRows(picture, first, end, band_.get(), kWidth);
    const std::uint32_t* pixel = band_.get();
    for (int i = 0; i < (end - first) * kWidth; ++i, ++pixel) {
      *out++ = static_cast<std::uint8_t>(*pixel >> 16);
      *out++ = static_cast<std::uint8_t>(*pixel >> 8);
      *out++ = static_cast<std::uint8_t>(*pixel);
    }
  }
}

}  // namespace host
