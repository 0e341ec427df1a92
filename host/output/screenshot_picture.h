#pragma once
// A screenshot's pixels: the machine's picture alone (no letterbox, none of the shell's
// messages) scaled sharply to the 4:3 shape of the original monitor at 1280 x 960, as the
// window shows it at that size. Pure; allocates only when made. Used by one thread at a time
// (the screenshot worker's).

#include <cstdint>
#include <memory>
#include <span>

#include "host/output/picture.h"
#include "host/output/sharp_scaler.h"

namespace host {

class ScreenshotPicture {
 public:
  static constexpr int kWidth = 1280;
  static constexpr int kHeight = 960;

  // Made before it is needed: the scalers for both widths of picture are set up here, and the
  // pixels' memory is left untouched until a first screenshot.
  ScreenshotPicture();

  // The screenshot of `picture` (320 or 640 pixels across) into rgb().
  void scale(const Picture& picture);
  // kHeight rows of kWidth pixels, r g b bytes, top row first.
  std::span<const std::uint8_t> rgb() const { return {rgb_.get(), kBytes}; }

 private:
  static constexpr std::size_t kBytes = std::size_t{kWidth} * kHeight * 3;
  static constexpr int kBandRows = 16;  // output rows scaled at a time

  std::unique_ptr<std::uint8_t[]> rgb_;
  std::unique_ptr<std::uint32_t[]> band_;
  SharpScaler narrowScaler_;  // for 320 pixels across
  SharpScaler wideScaler_;    // for 640 (the 80-column text)
};

}  // namespace host
