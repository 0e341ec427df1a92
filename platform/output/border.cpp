/*
 * Picks the border colour and blends it halfway to grey for a pause.
 */
#include "platform/output/border.h"

namespace platform {

Rgb borderColour(const Screen& screen, BorderMode mode) {
  if (mode == BorderMode::Black || screen.mode() != ScreenMode::Graphics) return Rgb{};
  return graphicsColour(0, screen.background(), screen.palette());
}

Rgb pausedBorderColour(Rgb border) {
  constexpr int kGrey = 0x40;
  // The sum is an int, so it cannot wrap: 255 gives 159, 0 gives 32.
  const auto half = [](std::uint8_t c) { return static_cast<std::uint8_t>((c + kGrey) / 2); };
  return Rgb{half(border.r), half(border.g), half(border.b)};
}

}  // namespace platform
