#include "platform/web/web_canvas.h"

#include <emscripten.h>

#include <algorithm>
#include <cstring>

#include "platform/output/border.h"
#include "platform/screen/screen.h"

namespace platform {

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
  dirty_ = true;
}

void WebCanvas::setPaused(bool paused) {
  if (paused_ != paused) dirty_ = true;
  paused_ = paused;
}

void WebCanvas::setLook(ScaleMode scale, BorderMode border) {
  scale_ = scale;
  border_ = border;
  configuredFor_ = Size{};
  dirty_ = true;
}

bool WebCanvas::present(const Screen& screen, std::int64_t atNs) {
  const BlinkPhase phase = blinkPhaseAt(atNs);
  const std::uint64_t revision = screen.revision();
  if (!dirty_ && revision == lastRevision_ && phase == lastPhase_) return false;
  lastRevision_ = revision;
  lastPhase_ = phase;
  renderPicture(screen, phase, *next_);
  Rgb border = borderColour(screen, border_);
  if (paused_) border = pausedBorderColour(border);
  const bool whole =
      dirty_ || !anythingShown_ || next_->width != shown_->width || border != shownBorder_;
  if (!whole && std::memcmp(next_->rgb.data(), shown_->rgb.data(),
                            static_cast<std::size_t>(next_->width) * Picture::kHeight * 3) == 0) {
    return false;  // a blink phase that shows nothing different
  }
  draw(*next_, packed(border), whole);
  std::swap(next_, shown_);
  anythingShown_ = true;
  dirty_ = false;
  shownBorder_ = border;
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
  // Only the output rows showing a picture row that changed, joined where they touch.
  const std::size_t rowBytes = static_cast<std::size_t>(picture.width) * 3;
  int runFirst = -1;
  int runEnd = -1;
  for (int row = 0; row < Picture::kHeight; ++row) {
    const std::size_t at = static_cast<std::size_t>(row) * rowBytes;
    if (std::memcmp(&picture.rgb[at], &shown_->rgb[at], rowBytes) == 0) continue;
    const int first = scaler_.firstOutputRowShowing(row);
    const int end = scaler_.endOutputRowShowing(row);
    if (runFirst >= 0 && runEnd >= first) {
      runEnd = std::max(runEnd, end);
      continue;
    }
    if (runFirst >= 0) blit(runFirst, runEnd, false);
    runFirst = first;
    runEnd = end;
  }
  if (runFirst >= 0) blit(runFirst, runEnd, false);
}

}  // namespace platform
