// Pixels, lines, filled boxes and circles on the 320 x 200 screen.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "machine/screen/screen.h"

namespace machine {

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

// A vertical offset scaled by the aspect factor 213/256, rounded.
constexpr std::int64_t aspectScaled(std::int64_t offset) {
  return floorDiv(213 * offset + 128, 256);
}

// The walk of drawCircle over a, b and e, where b starts at the diameter B = 2r and
// e = a^2 + b^2 - B^2 holds at every step. While a stays at or below the b of the step before
// (up to aLimit), each step lowers b by at most one, and b is then the largest value with
// a^2 + b^2 < B^2; so the state at any a up to aLimit can be computed directly. Beyond aLimit
// the walk ends within two steps.
class CircleWalk {
 public:
  // Even values of a, both included; empty when first > last.
  struct Stretch {
    std::int64_t first;
    std::int64_t last;
  };

  explicit CircleWalk(int radius)
      : diameter_(2 * static_cast<std::int64_t>(radius)),
        squared_(static_cast<std::uint64_t>(diameter_) * static_cast<std::uint64_t>(diameter_)) {
    if (diameter_ <= kWalkedWhole) return;
    // The largest a in 1..B-1 with a <= largestB(a - 1): the condition only grows false.
    std::int64_t low = 1;
    std::int64_t high = diameter_ - 1;
    while (low < high) {
      const std::int64_t middle = low + (high - low + 1) / 2;
      if (middle <= largestB(middle - 1)) {
        low = middle;
      } else {
        high = middle - 1;
      }
    }
    aLimit_ = low;
  }

  std::int64_t diameter() const { return diameter_; }

  // Moves the walk to `a` (even, at most aLimit, beyond the present a): b and e as the steps
  // would have left them.
  void jumpTo(std::int64_t target, std::int64_t& a, std::int64_t& b, std::int64_t& e) const {
    a = target;
    b = bAt(target);
    const auto ua = static_cast<std::uint64_t>(a);
    const auto ub = static_cast<std::uint64_t>(b);
    e = -static_cast<std::int64_t>(squared_ - ua * ua - ub * ub);
  }

  // Where the walk can set a pixel on the screen for a circle centred at (cx, cy): the points
  // (cx +- v, cy +- su) and (cx +- u, cy +- sv) of an even a, with u = a / 2 and
  // su = aspectScaled(u) growing and v = floor((b + 1) / 2) and sv = aspectScaled(v) shrinking
  // as a grows. Each family of four can only be on the screen while its offsets stay within
  // the ranges that reach the screen, which is one stretch of a; beyond aLimit the walk's last
  // steps are always taken. In increasing order of `first`.
  std::array<Stretch, 3> stretchesOnScreen(std::int64_t cx, std::int64_t cy) const {
    constexpr Stretch kEmpty{1, 0};
    constexpr Stretch kToTheEnd{0, std::numeric_limits<std::int64_t>::max()};
    if (diameter_ <= kWalkedWhole) return {kToTheEnd, kEmpty, kEmpty};
    const std::int64_t lastK = aLimit_ / 2;
    const Offsets across = offsetsReaching(cx, kMaxX);
    const Offsets down = offsetsReaching(cy, kMaxY);
    const auto v = [&](std::int64_t k) { return floorDiv(bAt(2 * k) + 1, 2); };
    const auto sv = [&](std::int64_t k) { return aspectScaled(v(k)); };

    Stretch sideways = kEmpty;  // (cx +- v, cy +- su)
    Stretch upright = kEmpty;   // (cx +- u, cy +- sv)
    if (across.low <= across.high && down.low <= down.high) {
      sideways = evenStretch(
          std::max(firstWhere(lastK, [&](std::int64_t k) { return aspectScaled(k) >= down.low; }),
                   firstWhere(lastK, [&](std::int64_t k) { return v(k) <= across.high; })),
          std::min(lastWhere(lastK, [&](std::int64_t k) { return aspectScaled(k) <= down.high; }),
                   lastWhere(lastK, [&](std::int64_t k) { return v(k) >= across.low; })));
      upright = evenStretch(
          std::max(firstWhere(lastK, [&](std::int64_t k) { return k >= across.low; }),
                   firstWhere(lastK, [&](std::int64_t k) { return sv(k) <= down.high; })),
          std::min(lastWhere(lastK, [&](std::int64_t k) { return k <= across.high; }),
                   lastWhere(lastK, [&](std::int64_t k) { return sv(k) >= down.low; })));
    }
    if (upright.first < sideways.first) std::swap(upright, sideways);
    const Stretch end{aLimit_ - aLimit_ % 2, std::numeric_limits<std::int64_t>::max()};
    return {sideways, upright, end};
  }

 private:
  // A circle this small is walked point by point all round: looking for its stretches would
  // cost more than the walk (the game's circles are all far smaller).
  static constexpr std::int64_t kWalkedWhole = 1024;

  // The offsets d >= 0 for which c + d or c - d lies in 0..last lie within [low, high].
  struct Offsets {
    std::int64_t low = std::numeric_limits<std::int64_t>::max();
    std::int64_t high = -1;
  };
  static Offsets offsetsReaching(std::int64_t c, std::int64_t last) {
    Offsets offsets;
    const auto add = [&](std::int64_t from, std::int64_t to) {
      from = std::max<std::int64_t>(from, 0);
      if (from > to) return;
      offsets.low = std::min(offsets.low, from);
      offsets.high = std::max(offsets.high, to);
    };
    add(-c, last - c);  // c + d
    add(c - last, c);   // c - d
    return offsets;
  }

  static Stretch evenStretch(std::int64_t firstK, std::int64_t lastK) {
    return Stretch{2 * firstK, 2 * lastK};
  }

  // The smallest k in 0..lastK for which `holds` (false, then true) is true; lastK + 1 if none.
  template <typename Holds>
  static std::int64_t firstWhere(std::int64_t lastK, Holds holds) {
    std::int64_t low = 0;
    std::int64_t high = lastK + 1;
    while (low < high) {
      const std::int64_t middle = low + (high - low) / 2;
      if (holds(middle)) {
        high = middle;
      } else {
        low = middle + 1;
      }
    }
    return low;
  }
  // The largest k in 0..lastK for which `holds` (true, then false) is true; -1 if none.
  template <typename Holds>
  static std::int64_t lastWhere(std::int64_t lastK, Holds holds) {
    return firstWhere(lastK, [&](std::int64_t k) { return !holds(k); }) - 1;
  }

  // b at an even a up to aLimit.
  std::int64_t bAt(std::int64_t a) const { return a == 0 ? diameter_ : largestB(a); }

  // The largest b >= 0 with a^2 + b^2 < B^2, for 0 <= a < B.
  std::int64_t largestB(std::int64_t a) const {
    const auto ua = static_cast<std::uint64_t>(a);
    return static_cast<std::int64_t>(squareRoot(squared_ - ua * ua - 1));
  }

  // The largest s with s * s <= n.
  static std::uint64_t squareRoot(std::uint64_t n) {
    using Wide = unsigned __int128;
    auto s = static_cast<std::uint64_t>(std::sqrt(static_cast<double>(n)));
    while (static_cast<Wide>(s) * s > n) --s;
    while (static_cast<Wide>(s + 1) * (s + 1) <= n) ++s;
    return s;
  }

  std::int64_t diameter_;
  std::uint64_t squared_;
  std::int64_t aLimit_ = 0;
};
}  // namespace

void Screen::plot(int x, int y, int colour) {
  requireGraphics(ScreenOperation::Plot);
  const std::uint8_t index = colourIndex(colour, ScreenOperation::Plot);
  drawingColour_ = index;
  lastPoint_ = Point{x, y};
  // A pixel off the screen is simply not drawn.
  if (!onScreen(x, y)) return;
  setPixel(x, y, index);
  touchRows(y, y + 1);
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
  touchRows(std::min(y1, y2), std::max(y1, y2) + 1);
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
  touchRows(top, bottom + 1);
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
  const std::int64_t reachY = aspectScaled(reachX);
  if (cx + reachX < 0 || cx - reachX > kMaxX || cy + reachY < 0 || cy - reachY > kMaxY) return;
  touchRows(static_cast<int>(std::max<std::int64_t>(cy - reachY, 0)),
            static_cast<int>(std::min<std::int64_t>(cy + reachY, kMaxY)) + 1);

  auto set = [&](std::int64_t px, std::int64_t py) {
    if (onScreen(px, py)) setPixel(static_cast<int>(px), static_cast<int>(py), index);
  };
  // A circle of a radius near 2^31 whose edge crosses the screen from far away has billions
  // of points, nearly all off the screen. The walk goes point by point only through the
  // stretches where a point can land on the screen, and jumps over the rest to the very state
  // it would have reached, so that exactly the same pixels are set as by walking every point.
  const CircleWalk walk(radius);
  const std::array<CircleWalk::Stretch, 3> stretches = walk.stretchesOnScreen(cx, cy);
  std::int64_t a = 0;
  std::int64_t b = walk.diameter();
  std::int64_t e = 0;
  for (const CircleWalk::Stretch& stretch : stretches) {
    if (stretch.first > stretch.last) continue;
    if (stretch.first > a) walk.jumpTo(stretch.first, a, b, e);
    for (;;) {
      if (a % 2 == 0) {
        if (a > stretch.last) break;
        const std::int64_t u = a / 2;
        const std::int64_t v = floorDiv(b + 1, 2);
        const std::int64_t su = aspectScaled(u);
        const std::int64_t sv = aspectScaled(v);
        set(cx + v, cy - su);
        set(cx - u, cy - sv);
        set(cx - v, cy + su);
        set(cx + u, cy + sv);
        set(cx + u, cy - sv);
        set(cx - v, cy - su);
        set(cx - u, cy + sv);
        set(cx + v, cy + su);
        if (a >= b) return;
      }
      e += 2 * a + 1;
      ++a;
      if (e >= 0) {
        e -= 2 * b - 1;
        --b;
      }
    }
  }
}

}  // namespace machine
