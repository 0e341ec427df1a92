// What the monitor shows for the screen model: the 16 colours, the graphics palettes, the
// blink phases and the rendered picture.

#include "host/output/picture.h"

#include <algorithm>

#include "machine/screen/glyphs.h"
#include "machine/system/frame_time.h"

namespace host {

namespace {

// The order matters: text cells index this table by colour number, and graphicsColour adds 8 to
// reach the light form of a colour.
constexpr std::array<Rgb, 16> kStandardColours{{
    {0x00, 0x00, 0x00},  // 0 black
    {0x00, 0x00, 0xAA},  // 1 blue
    {0x00, 0xAA, 0x00},  // 2 green
    {0x00, 0xAA, 0xAA},  // 3 cyan
    {0xAA, 0x00, 0x00},  // 4 red
    {0xAA, 0x00, 0xAA},  // 5 magenta
    {0xAA, 0x55, 0x00},  // 6 brown
    {0xAA, 0xAA, 0xAA},  // 7 light grey
    {0x55, 0x55, 0x55},  // 8 dark grey
    {0x55, 0x55, 0xFF},  // 9 light blue
    {0x55, 0xFF, 0x55},  // 10 light green
    {0x55, 0xFF, 0xFF},  // 11 light cyan
    {0xFF, 0x55, 0x55},  // 12 light red
    {0xFF, 0x55, 0xFF},  // 13 light magenta
    {0xFF, 0xFF, 0x55},  // 14 yellow
    {0xFF, 0xFF, 0xFF},  // 15 white
}};

// Lengths of half a cycle. The text repeats after 32 frames and the cursor after 16, so both
// together repeat after 32, the bound of the search in nextBlinkChangeNs.
constexpr std::int64_t kTextBlinkFrames = 16;
constexpr std::int64_t kCursorBlinkFrames = 8;

void put(std::uint8_t* out, Rgb colour) {
  out[0] = colour.r;
  out[1] = colour.g;
  out[2] = colour.b;
}

// The colours of pixel indices 0..3 as the screen's graphics background and palette show them.
std::array<Rgb, 4> graphicsColours(const machine::Screen& screen) {
  std::array<Rgb, 4> colours;
  for (int index = 0; index < 4; ++index) {
    colours[index] = graphicsColour(index, screen.background(), screen.palette());
  }
  return colours;
}

void renderGraphicsRow(const machine::Screen& screen, const std::array<Rgb, 4>& colours, int y,
                       std::uint8_t* target) {
  const std::span<const std::uint8_t> pixels = screen.pixels().subspan(
      static_cast<std::size_t>(y) * machine::Screen::kPixelWidth, machine::Screen::kPixelWidth);
  for (const std::uint8_t index : pixels) {
    // The mask keeps any pixel byte within the four colours.
    put(target, colours[index & 3]);
    target += 3;
  }
}

// Line y % 8 of text row y / 8 + 1, with the cursor where it shows.
void renderTextRow(const machine::Screen& screen, BlinkPhase phase, CursorPlace cursor, int y,
                   std::uint8_t* target) {
  const auto& palette = standardColours();
  const int row = y / 8 + 1;
  const int line = y % 8;
  const int columns = screen.width();
  for (int column = 1; column <= columns; ++column) {
    const machine::TextCell& cell = screen.cell(row, column);
    const Rgb foreground = palette[cell.foreground & 15];
    // Only the low eight colours show behind characters.
    const Rgb background = palette[cell.background % 8];
    // Colours 16..31 are colours 0..15 with blinking. In the hidden half the glyph is taken as
    // having no bits set, so the cell shows its background alone.
    const bool hidden = cell.foreground >= 16 && !phase.textShown;
    const std::uint8_t bits = hidden ? 0 : machine::glyphRow(cell.character, line);
    std::uint8_t* cellTarget = target + (column - 1) * 8 * 3;
    for (int x = 0; x < 8; ++x) {
      put(cellTarget + x * 3, (bits & (0x80U >> x)) != 0 ? foreground : background);
    }
  }
  // The cursor comes last because it covers the glyph, in its cell's foreground colour even while
  // that cell's text is blinked off. A cursor that does not show has endY 0, so every row returns
  // here.
  if (y < cursor.firstY || y >= cursor.endY) return;
  const machine::TextCell& cell = screen.cell(screen.cursorRow(), screen.cursorColumn());
  const Rgb colour = palette[cell.foreground & 15];
  for (int x = 0; x < 8; ++x) put(target + (cursor.x + x) * 3, colour);
}

}  // namespace

const std::array<Rgb, 16>& standardColours() {
  return kStandardColours;
}

Rgb graphicsColour(int index, int background, int palette) {
  const int backgroundColour = background & 15;
  if ((index & 3) == 0) return kStandardColours[backgroundColour];
  // Palette 0: green, red, brown; palette 1: cyan, magenta, light grey; a bright background
  // selects the light set of either.
  const int base = (palette & 1) == 0 ? 0 : 1;
  const int brightness = backgroundColour >= 8 ? 8 : 0;
  // Index 2 in palette 1 over background 9 gives 4 + 1 + 8 = 13, light magenta; index 3 in palette
  // 0 over black gives 6, brown.
  return kStandardColours[2 * (index & 3) + base + brightness];
}

BlinkPhase blinkPhaseAt(std::int64_t nanoseconds) {
  const std::int64_t frame = machine::framesElapsed(std::max<std::int64_t>(nanoseconds, 0));
  // At frame 20 the text is hidden (20 / 16 = 1, odd) and the cursor shown (20 / 8 = 2, even).
  // Times below zero count as frame 0.
  return BlinkPhase{frame / kTextBlinkFrames % 2 == 0, frame / kCursorBlinkFrames % 2 == 0};
}

std::int64_t nextBlinkChangeNs(const machine::Screen& screen, std::int64_t nanoseconds) {
  // Only the text mode blinks (the cursor, and colours 16..31).
  if (screen.mode() != machine::ScreenMode::Text) return INT64_MAX;
  const BlinkPhase phase = blinkPhaseAt(nanoseconds);
  std::int64_t t = nanoseconds;
  // Steps from one frame start to the next until either phase flips: from frame 5 it stops at
  // frame 8, where the cursor's does. Whether the screen holds a visible cursor or a blinking cell
  // is not asked, so a host may wake and find the picture unchanged.
  for (int frame = 0; frame < 2 * kTextBlinkFrames; ++frame) {
    t = machine::frameStartNs(machine::framesElapsed(t) + 1);
    if (blinkPhaseAt(t) != phase) break;
  }
  return t;
}

int pictureWidth(const machine::Screen& screen) {
  return screen.mode() == machine::ScreenMode::Graphics ? machine::Screen::kPixelWidth
                                                        : screen.width() * 8;
}

void renderPicture(const machine::Screen& screen, BlinkPhase phase, Picture& out) {
  out.width = pictureWidth(screen);
  // Rows are packed at the current width: a 320-pixel picture fills the first 192000 bytes of rgb
  // and leaves the rest untouched. Changing the width therefore moves every row, and the old
  // contents cannot be reused.
  const std::size_t rowBytes = static_cast<std::size_t>(out.width) * 3;
  if (screen.mode() == machine::ScreenMode::Graphics) {
    const std::array<Rgb, 4> colours = graphicsColours(screen);
    for (int y = 0; y < Picture::kHeight; ++y) {
      renderGraphicsRow(screen, colours, y, &out.rgb[y * rowBytes]);
    }
    return;
  }
  const CursorPlace cursor = cursorPlace(screen, phase);
  for (int y = 0; y < Picture::kHeight; ++y) {
    renderTextRow(screen, phase, cursor, y, &out.rgb[y * rowBytes]);
  }
}

// Goes through the same row functions as renderPicture, which keeps the two in agreement; the
// colours or the cursor place are worked out again on each call.
void renderPictureRow(const machine::Screen& screen, BlinkPhase phase, int y, std::uint8_t* rgb) {
  if (screen.mode() == machine::ScreenMode::Graphics) {
    renderGraphicsRow(screen, graphicsColours(screen), y, rgb);
  } else {
    renderTextRow(screen, phase, cursorPlace(screen, phase), y, rgb);
  }
}

CursorPlace cursorPlace(const machine::Screen& screen, BlinkPhase phase) {
  const machine::CursorShape shape = screen.cursorShape();
  if (screen.mode() != machine::ScreenMode::Text || !shape.shown || !phase.cursorShown ||
      shape.firstLine > shape.lastLine) {
    return CursorPlace{};
  }
  const int top = (screen.cursorRow() - 1) * 8;
  return CursorPlace{top + std::clamp(shape.firstLine, 0, 7),
                     top + std::clamp(shape.lastLine, 0, 7) + 1, (screen.cursorColumn() - 1) * 8};
}

bool textRowBlinks(const machine::Screen& screen, int row) {
  if (screen.mode() != machine::ScreenMode::Text) return false;
  for (int column = 1; column <= screen.width(); ++column) {
    // A blank cell in such a colour counts too, so a row may be reported although its pixels stay
    // the same.
    if (screen.cell(row, column).foreground >= 16) return true;
  }
  return false;
}

}  // namespace host
