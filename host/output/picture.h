#pragma once
// The picture a monitor would show for the screen model, before any scaling.

#include <array>
#include <cstdint>

#include "machine/screen/screen.h"

namespace host {

struct Rgb {
  std::uint8_t r = 0;
  std::uint8_t g = 0;
  std::uint8_t b = 0;
  friend bool operator==(const Rgb&, const Rgb&) = default;
};

// The 16 standard colours of the colour adapter, 0 black .. 15 white.
const std::array<Rgb, 16>& standardColours();

// The colour that pixel index 0..3 shows with this graphics background (0..15) and palette.
Rgb graphicsColour(int index, int background, int palette);

// Which half of the blink cycles is showing: text in colours 16..31 shows 16 frames and hides
// 16 (at 60 frames a second); the text cursor blinks twice as fast.
struct BlinkPhase {
  bool textShown = true;
  bool cursorShown = true;
  friend bool operator==(const BlinkPhase&, const BlinkPhase&) = default;
};

// The blink phase at a time in nanoseconds since the host started.
BlinkPhase blinkPhaseAt(std::int64_t nanoseconds);

// When the screen's picture next changes by blinking alone, after `nanoseconds`: the first frame
// boundary with another blink phase in the text mode, never (INT64_MAX) in the graphics mode.
// For a host's waits, which wake to present it.
std::int64_t nextBlinkChangeNs(const machine::Screen& screen, std::int64_t nanoseconds);

// 320 x 200 in the graphics mode and 40-column text, 640 x 200 in 80-column text; rows of
// width * 3 bytes, r g b.
struct Picture {
  static constexpr int kMaxWidth = 640;
  static constexpr int kHeight = 200;
  int width = 320;
  // Made with std::make_unique<Picture>() (or `Picture p{}`) it starts black; a host that
  // renders before it reads may make it with `new Picture` (default-initialised), so that the
  // part a narrower picture never uses is never made resident.
  std::array<std::uint8_t, kMaxWidth * kHeight * 3> rgb;

  Rgb at(int x, int y) const {
    const std::uint8_t* p = &rgb[(y * width + x) * 3];
    return Rgb{p[0], p[1], p[2]};
  }
};

// The width of the screen's picture: 640 in 80-column text, else 320.
int pictureWidth(const machine::Screen& screen);

// Renders the screen as the monitor shows it in `phase`. Called by the hosts on the game
// thread when the screen's revision or the blink phase changed; no allocation.
void renderPicture(const machine::Screen& screen, BlinkPhase phase, Picture& out);
// Renders picture row `y` (0..199) alone, as renderPicture would, into pictureWidth(screen) * 3
// bytes at `rgb`. For a present that converts only the rows that changed; no allocation.
void renderPictureRow(const machine::Screen& screen, BlinkPhase phase, int y, std::uint8_t* rgb);

// Where the text cursor shows in `phase`: on picture rows [firstY, endY), 8 pixels from x.
// Empty (firstY == endY == 0) when it does not show: in the graphics mode, hidden, blinked off
// or of no lines.
struct CursorPlace {
  int firstY = 0;
  int endY = 0;
  int x = 0;
  friend bool operator==(const CursorPlace&, const CursorPlace&) = default;
};
CursorPlace cursorPlace(const machine::Screen& screen, BlinkPhase phase);

// Whether text row `row` (1..25) holds a cell that blinks (colours 16..31), so that its picture
// rows change with the text's blink phase. False in the graphics mode.
bool textRowBlinks(const machine::Screen& screen, int row);

}  // namespace host
