#pragma once
// The 256 code page 437 glyphs in 8 x 8 cells, drawn by this project.

#include <cstdint>

namespace machine {

// Row `row` (0 top .. 7 bottom) of the glyph for `code`; bit 7 is the leftmost pixel.
std::uint8_t glyphRow(std::uint8_t code, int row);

}  // namespace machine
