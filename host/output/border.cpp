/*
 * Derives the letterbox colour from pixel index 0 of the graphics mode, and its paused shade by
 * averaging.
 */
#include "host/output/border.h"

namespace host {

Rgb borderColour(const machine::Screen& screen, BorderMode mode) {
  if (mode == BorderMode::Black || screen.mode() != machine::ScreenMode::Graphics) return Rgb{};
  return graphicsColour(0, screen.background(), screen.palette());
}

Rgb pausedBorderColour(Rgb border) {
  constexpr int kGrey = 0x40;
  // Summed as int, so 0xFF gives 0x9F without overflow.
  const auto half = [](std::uint8_t c) { return static_cast<std::uint8_t>((c + kGrey) / 2); };
  return Rgb{half(border.r), half(border.g), half(border.b)};
}

}  // namespace host
