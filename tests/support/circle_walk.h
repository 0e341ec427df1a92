#pragma once
// The circle's algorithm followed literally, point by point, for tests to compare drawCircle
// with: every point of the walk is handed to `visit`, on the screen or not, none skipped.

#include <cmath>

namespace testing_support {

// With lastA >= 0, only the points of the steps up to a = lastA.
template <typename Visit>
void walkCirclePoints(long long x, long long y, long long r, Visit visit, long long lastA = -1) {
  const auto floorDivide = [](long long n, long long d) {
    return static_cast<long long>(std::floor(static_cast<double>(n) / static_cast<double>(d)));
  };
  long long a = 0;
  long long b = 2 * r;
  long long e = 0;
  for (;;) {
    if (lastA >= 0 && a > lastA) return;
    if (a % 2 == 0) {
      const long long u = a / 2;
      const long long v = floorDivide(b + 1, 2);
      const long long su = floorDivide(213 * u + 128, 256);
      const long long sv = floorDivide(213 * v + 128, 256);
      visit(x + v, y - su);
      visit(x - u, y - sv);
      visit(x - v, y + su);
      visit(x + u, y + sv);
      visit(x + u, y - sv);
      visit(x - v, y - su);
      visit(x - u, y + sv);
      visit(x + v, y + su);
      if (a >= b) return;
    }
    e = e + 2 * a + 1;
    a = a + 1;
    if (e >= 0) {
      e = e - (2 * b - 1);
      b = b - 1;
    }
  }
}

}  // namespace testing_support
