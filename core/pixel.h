#pragma once
// A single-precision value becomes a pixel coordinate, a radius or an index by rounding to the
// nearest whole number, halves away from zero (2.5 gives 3, -2.5 gives -3).

#include <cmath>

namespace core {

inline int toPixel(float value) { return static_cast<int>(std::lround(value)); }

}  // namespace core
