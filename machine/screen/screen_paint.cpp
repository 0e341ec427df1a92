// The flood fill: the 4-connected region around a seed, bounded by the border colour and the
// screen's edges, found run by run with the model's own working memory (no recursion, no
// allocation).

#include <algorithm>
#include <cstring>

#include "machine/screen/screen.h"

namespace machine {

namespace {

constexpr int kMaxX = Screen::kPixelWidth - 1;
constexpr int kMaxY = Screen::kPixelHeight - 1;

// A pending run: its row and first and last column, 8 + 9 + 9 bits.
constexpr std::uint32_t packRun(int y, int left, int right) {
  return static_cast<std::uint32_t>(y) << 18 | static_cast<std::uint32_t>(left) << 9 |
         static_cast<std::uint32_t>(right);
}

}  // namespace

void Screen::paint(int x, int y, int fillColour, int borderColour) {
  requireGraphics(ScreenOperation::Paint);
  const std::uint8_t fill = colourIndex(fillColour, ScreenOperation::Paint);
  const std::uint8_t border = colourIndex(borderColour, ScreenOperation::Paint);
  drawingColour_ = fill;
  lastPoint_ = Point{x, y};
  const int seedX = std::clamp(x, 0, kMaxX);
  const int seedY = std::clamp(y, 0, kMaxY);
  // A seed on the border itself paints nothing.
  if (pixel(seedX, seedY) == border) return;
  fillRegion(seedX, seedY, fill, border);
}

void Screen::fillRegion(int seedX, int seedY, std::uint8_t fill, std::uint8_t border) {
  // A pixel joins the region once: the visited bits keep a fill colour that differs from the
  // border from being found again (and pixels of other colours are painted over).
  paintVisited_.fill(0);
  const auto isOpen = [&](int i) {
    return pixels_[i] != border && (paintVisited_[i >> 6] >> (i & 63) & 1U) == 0;
  };
  int pending = 0;
  int top = seedY;
  int bottom = seedY;
  // Takes the whole horizontal run of open pixels through (x, y) into the region and queues it
  // so that the rows above and below it are searched; returns the run's last column.
  const auto claimRun = [&](int x, int y) {
    const int row = y * kPixelWidth;
    int left = x;
    while (left > 0 && isOpen(row + left - 1)) --left;
    int right = x;
    while (right < kMaxX && isOpen(row + right + 1)) ++right;
    for (int i = row + left; i <= row + right; ++i) {
      paintVisited_[i >> 6] |= std::uint64_t{1} << (i & 63);
    }
    std::memset(&pixels_[row + left], fill, static_cast<std::size_t>(right - left + 1));
    // Every run holds at least one pixel that no other run holds: the list cannot overflow.
    paintRuns_[pending++] = packRun(y, left, right);
    top = std::min(top, y);
    bottom = std::max(bottom, y);
    return right;
  };

  claimRun(seedX, seedY);
  while (pending > 0) {
    const std::uint32_t run = paintRuns_[--pending];
    const int y = static_cast<int>(run >> 18);
    const int left = static_cast<int>(run >> 9 & 0x1FFU);
    const int right = static_cast<int>(run & 0x1FFU);
    for (const int neighbourY : {y - 1, y + 1}) {
      if (neighbourY < 0 || neighbourY > kMaxY) continue;
      const int row = neighbourY * kPixelWidth;
      for (int x = left; x <= right; ++x) {
        if (isOpen(row + x)) x = claimRun(x, neighbourY);
      }
    }
  }
  touchRows(top, bottom + 1);
}

}  // namespace machine
