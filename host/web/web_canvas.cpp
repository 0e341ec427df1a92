#include "host/web/web_canvas.h"

#include <emscripten.h>

#include <algorithm>

#include "host/output/border.h"
#include "machine/screen/screen.h"

namespace host {

namespace {

// Puts output rows [firstRow, endRow) of the picture's rectangle (RGBA, `width` pixels a row)
// on the canvas at (x, y); with `whole`, the letterbox around the rectangle first, in
// `borderRgb` (0xRRGGBB). The picture before scaling comes along for the tests.
// clang-format off
EM_JS(void, pageBlit,
      (const void* rgba, int x, int y, int width, int height, int firstRow, int endRow,
       int borderRgb, int whole, const void* picture, int pictureWidth), {
  Module.korvalenPage.blit(rgba, x, y, width, height, firstRow, endRow, borderRgb, whole, picture,
                           pictureWidth);
});
// clang-format on

// 0x00RRGGBB as the scaler makes it to the canvas's RGBA bytes (in memory R, G, B, A).
void toCanvasPixels(std::uint32_t* pixels, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) {
    const std::uint32_t p = pixels[i];
    pixels[i] = 0xFF000000U | ((p & 0xFFU) << 16) | (p & 0xFF00U) | ((p >> 16) & 0xFFU);
  }
}

std::uint32_t packed(Rgb colour) {
  return (std::uint32_t{colour.r} << 16) | (std::uint32_t{colour.g} << 8) | colour.b;
}

}  // namespace

void WebCanvas::resize(Size devicePixels) {
  canvasSize_ = Size{std::max(devicePixels.width, 1), std::max(devicePixels.height, 1)};
  picture_.needWhole();
}

void WebCanvas::setPaused(bool paused) {
  if (paused_ != paused) picture_.needWhole();
  paused_ = paused;
}

void WebCanvas::setLook(ScaleMode scale, BorderMode border) {
  scale_ = scale;
  border_ = border;
  configuredFor_ = Size{};
  picture_.needWhole();
}

bool WebCanvas::present(const machine::Screen& screen, std::int64_t atNs,
                        const MessageLines& messages) {
  Rgb border = borderColour(screen, border_);
  if (paused_) border = pausedBorderColour(border);
  const PresentedPicture::Change change = picture_.update(screen, atNs, border, messages);
  if (change == PresentedPicture::Change::None) return false;
  draw(picture_.next(), packed(border), change == PresentedPicture::Change::Whole);
  picture_.drawn();
  return true;
}

void WebCanvas::draw(const Picture& picture, std::uint32_t borderRgb, bool whole) {
  if (configuredFor_ != canvasSize_ || picture.width != scaler_.pictureWidth()) {
    configuredFor_ = canvasSize_;
    target_ = pictureRectangle(canvasSize_, scale_);
    target_.width = std::min(target_.width, canvasSize_.width);
    target_.height = std::min(target_.height, canvasSize_.height);
    scaler_.configure(picture.width, Size{target_.width, target_.height}, scale_);
    scaled_.assign(static_cast<std::size_t>(target_.width) * target_.height, 0);
    whole = true;
  }
  const auto blit = [&](int first, int end, bool wholeCanvas) {
    std::uint32_t* rows = &scaled_[static_cast<std::size_t>(first) * target_.width];
    scaler_.scaleRows(picture, first, end, rows, target_.width);
    toCanvasPixels(rows, static_cast<std::size_t>(end - first) * target_.width);
    pageBlit(scaled_.data(), target_.x, target_.y, target_.width, target_.height, first, end,
             static_cast<int>(borderRgb), wholeCanvas ? 1 : 0, picture.rgb.data(), picture.width);
  };
  if (whole) {
    blit(0, target_.height, true);
    return;
  }
  picture_.forEachChangedRun(scaler_, [&](int first, int end) { blit(first, end, false); });
}

}  // namespace host
