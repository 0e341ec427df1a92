/*
 * Lays the lines out from the top at a pitch of nine rows. drawMessages passes each row that
 * messageRows reports to drawMessagesOnRow, which does the drawing and also serves callers holding
 * a single row, so both ways give the same pixels.
 */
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

void put(std::uint8_t* row, int x, Rgb colour) {
  std::uint8_t* p = row + static_cast<std::ptrdiff_t>(x) * 3;
  p[0] = colour.r;
  p[1] = colour.g;
  p[2] = colour.b;
}

}  // namespace

RowSpan messageRows(const MessageLines& messages) {
  if (messages.empty()) return {};
  // Two lines take 2 * 9 + 1 = 19 rows; more than the picture holds are cut off.
  return RowSpan{0, std::min(messages.count * kLinePitch + kBacking, Picture::kHeight)};
}

void drawMessagesOnRow(const MessageLines& messages, int y, std::uint8_t* row, int width) {
  const Rgb ink = standardColours()[kTextColour];
  const Rgb backing = standardColours()[kBackingColour];
  for (int i = 0; i < messages.count; ++i) {
    const int top = i * kLinePitch;
    if (y < top || y >= top + kGlyphSize + 2 * kBacking) continue;
    const std::string_view text = messages.lines[static_cast<std::size_t>(i)].text();
    // Text too long loses its end: at width 320, 318 pixels remain, 39 whole glyphs and six
    // columns of the next.
    const int textWidth =
        std::min(static_cast<int>(text.size()) * kGlyphSize, width - 2 * kBacking);
    const int textLeft = width - kBacking - textWidth;
    for (int x = textLeft - kBacking; x < width; ++x) put(row, x, backing);
    const int line = y - top - kBacking;
    // The block's first and last rows give -1 and 8: backing only, no glyph row to read.
    if (line < 0 || line >= kGlyphSize) continue;
    for (int x = 0; x < textWidth; ++x) {
      const auto character =
          static_cast<std::uint8_t>(text[static_cast<std::size_t>(x / kGlyphSize)]);
      const std::uint8_t bits = machine::glyphRow(character, line);
      if ((bits & (0x80U >> (x % kGlyphSize))) != 0) put(row, textLeft + x, ink);
    }
  }
}

void drawMessages(const MessageLines& messages, Picture& picture) {
  const RowSpan rows = messageRows(messages);
  for (int y = rows.first; y < rows.end; ++y) {
    drawMessagesOnRow(messages, y, &picture.rgb[static_cast<std::size_t>(y) * picture.width * 3],
                      picture.width);
  }
}

}  // namespace host
