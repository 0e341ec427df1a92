#include "host/output/message_overlay.h"

#include <algorithm>
#include <cstdint>

#include "machine/screen/glyphs.h"

namespace host {

namespace {

constexpr int kGlyphSize = 8;
constexpr int kBacking = 1;                        // black around the text
constexpr int kLinePitch = kGlyphSize + kBacking;  // the backings of two lines share a row
constexpr int kTextColour = 15;                    // white
constexpr int kBackingColour = 0;                  // black

void put(Picture& picture, int x, int y, Rgb colour) {
  std::uint8_t* p = &picture.rgb[static_cast<std::size_t>((y * picture.width + x) * 3)];
  p[0] = colour.r;
  p[1] = colour.g;
  p[2] = colour.b;
}

}  // namespace

RowSpan messageRows(const MessageLines& messages) {
  if (messages.empty()) return {};
  return RowSpan{0, std::min(messages.count * kLinePitch + kBacking, Picture::kHeight)};
}

void drawMessages(const MessageLines& messages, Picture& picture) {
  const Rgb ink = standardColours()[kTextColour];
  const Rgb backing = standardColours()[kBackingColour];
  for (int i = 0; i < messages.count; ++i) {
    const std::string_view text = messages.lines[static_cast<std::size_t>(i)].text();
    const int textWidth =
        std::min(static_cast<int>(text.size()) * kGlyphSize, picture.width - 2 * kBacking);
    const int textLeft = picture.width - kBacking - textWidth;
    const int top = i * kLinePitch;
    for (int y = top; y < top + kGlyphSize + 2 * kBacking && y < Picture::kHeight; ++y) {
      for (int x = textLeft - kBacking; x < picture.width; ++x) put(picture, x, y, backing);
    }
    for (int line = 0; line < kGlyphSize; ++line) {
      const int y = top + kBacking + line;
      if (y >= Picture::kHeight) break;
      for (int x = 0; x < textWidth; ++x) {
        const auto character =
            static_cast<std::uint8_t>(text[static_cast<std::size_t>(x / kGlyphSize)]);
        const std::uint8_t bits = machine::glyphRow(character, line);
        if ((bits & (0x80U >> (x % kGlyphSize))) != 0) put(picture, textLeft + x, y, ink);
      }
    }
  }
}

}  // namespace host
