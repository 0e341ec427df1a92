// Pixels, lines, filled boxes and circles on the 320 x 200 screen.

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "platform/screen.h"

namespace platform {

namespace {

constexpr int kMaxX = Screen::kPixelWidth - 1;
constexpr int kMaxY = Screen::kPixelHeight - 1;

constexpr bool onScreen(std::int64_t x, std::int64_t y) {
  return x >= 0 && x <= kMaxX && y >= 0 && y <= kMaxY;
}

constexpr int stepTowards(int from, int to) {
  return (to > from) - (to < from);
}

// Division rounding towards minus infinity, as the circle's arithmetic is written.
constexpr std::int64_t floorDiv(std::int64_t n, std::int64_t d) {
  return n / d - ((n % d != 0) && ((n < 0) != (d < 0)) ? 1 : 0);
}

}  // namespace

void Screen::plot(int x, int y, int colour) {
  requireGraphics(ScreenOperation::Plot);
  const std::uint8_t index = colourIndex(colour, ScreenOperation::Plot);
  drawingColour_ = index;
  lastPoint_ = Point{x, y};
  // A pixel off the screen is simply not drawn.
  if (!onScreen(x, y)) return;
  setPixel(x, y, index);
  touch();
}

void Screen::drawLine(int x1, int y1, int x2, int y2, int colour) {
  requireGraphics(ScreenOperation::DrawLine);
  const std::uint8_t index = colourIndex(colour, ScreenOperation::DrawLine);
  drawingColour_ = index;
  drawClippedLine(x1, y1, x2, y2, index);
  lastPoint_ = Point{x2, y2};
}

void Screen::drawClippedLine(int x1, int y1, int x2, int y2, std::uint8_t index) {
  // Each end is moved onto the screen on its own, coordinate by coordinate: a line running off
  // the screen changes its slope instead of being cut. Intended.
  x1 = std::clamp(x1, 0, kMaxX);
  x2 = std::clamp(x2, 0, kMaxX);
  y1 = std::clamp(y1, 0, kMaxY);
  y2 = std::clamp(y2, 0, kMaxY);
  const int dx = std::abs(x2 - x1);
  const int dy = std::abs(y2 - y1);
  // The major axis is x only when it is strictly longer; equal lengths step along y.
  const bool xMajor = dy < dx;
  const int major = xMajor ? dx : dy;
  const int minor = xMajor ? dy : dx;
  const int majorStep = xMajor ? stepTowards(x1, x2) : stepTowards(y1, y2);
  const int minorStep = xMajor ? stepTowards(y1, y2) : stepTowards(x1, x2);
  int& majorCoordinate = xMajor ? x1 : y1;
  int& minorCoordinate = xMajor ? y1 : x1;
  int error = major / 2;
  for (int i = 0; i <= major; ++i) {
    setPixel(x1, y1, index);
    error += minor;
    if (error >= major) {
      error -= major;
      minorCoordinate += minorStep;
    }
    majorCoordinate += majorStep;
  }
  touch();
}

void Screen::fillBox(int x1, int y1, int x2, int y2, int colour) {
  requireGraphics(ScreenOperation::FillBox);
  const std::uint8_t index = colourIndex(colour, ScreenOperation::FillBox);
  drawingColour_ = index;
  lastPoint_ = Point{x2, y2};
  const int left = std::clamp(std::min(x1, x2), 0, kMaxX);
  const int right = std::clamp(std::max(x1, x2), 0, kMaxX);
  const int top = std::clamp(std::min(y1, y2), 0, kMaxY);
  const int bottom = std::clamp(std::max(y1, y2), 0, kMaxY);
  for (int y = top; y <= bottom; ++y) {
    std::memset(&pixels_[y * kPixelWidth + left], index,
                static_cast<std::size_t>(right - left + 1));
  }
  touch();
}

void Screen::drawCircle(int x, int y, int radius, int colour) {
  requireGraphics(ScreenOperation::DrawCircle);
  const std::uint8_t index = colourIndex(colour, ScreenOperation::DrawCircle);
  if (radius < 0) fail(ScreenOperation::DrawCircle);
  drawingColour_ = index;
  lastPoint_ = Point{x, y};

  // Horizontal offsets are pixels; vertical ones are scaled by 213/256 for the shape of the
  // 320 x 200 pixels. 64-bit throughout, so that no radius or centre can overflow.
  const std::int64_t cx = x;
  const std::int64_t cy = y;
  // No offset is more than r across or round(213r / 256) down or up, so a circle whose box
  // misses the screen has nothing to draw, however large it is.
  const std::int64_t reachX = radius;
  const std::int64_t reachY = floorDiv(213 * reachX + 128, 256);
  if (cx + reachX < 0 || cx - reachX > kMaxX || cy + reachY < 0 || cy - reachY > kMaxY) return;
  // Past this u every point of the rest of the circle lies off the screen (u only grows, and
  // 213/256 > 1/2), so a huge radius ends as soon as nothing more can be seen.
  const std::int64_t lastUsefulU =
      std::max<std::int64_t>(kMaxX + std::abs(cx), 2 * (kMaxY + 1 + std::abs(cy)));
  auto set = [&](std::int64_t px, std::int64_t py) {
    if (onScreen(px, py)) setPixel(static_cast<int>(px), static_cast<int>(py), index);
  };
  std::int64_t a = 0;
  std::int64_t b = 2 * static_cast<std::int64_t>(radius);
  std::int64_t e = 0;
  for (;;) {
    if (a % 2 == 0) {
      const std::int64_t u = a / 2;
      const std::int64_t v = floorDiv(b + 1, 2);
      if (u > lastUsefulU) break;
      const std::int64_t su = floorDiv(213 * u + 128, 256);
      const std::int64_t sv = floorDiv(213 * v + 128, 256);
      set(cx + v, cy - su);
      set(cx - u, cy - sv);
      set(cx - v, cy + su);
      set(cx + u, cy + sv);
      set(cx + u, cy - sv);
      set(cx - v, cy - su);
      set(cx - u, cy + sv);
      set(cx + v, cy + su);
      if (a >= b) break;
    }
    e += 2 * a + 1;
    ++a;
    if (e >= 0) {
      e -= 2 * b - 1;
      --b;
    }
  }
  touch();
}

}  // namespace platform
