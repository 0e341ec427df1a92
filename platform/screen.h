#pragma once
// Screen and graphics services: the emulated colour adapter. Pure and deterministic; knows
// nothing of windows. Every operation is called by the game on its one thread, completes
// before it returns and never waits (code 7 rings the bell through the BellSink, which may).
//
// Coordinates are whole pixels, x 0..319 from the left, y 0..199 from the top; text positions
// are (row 1..25, column 1..width). A call with an argument outside its limits raises
// FatalError("Illegal function call") and changes nothing.

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

namespace platform {

enum class ScreenMode : std::uint8_t { Text = 0, Graphics = 1 };

// How printText / printNumber leave the cursor: behind the item, or on a new line after it.
enum class LineEnd : std::uint8_t { Keep, End };

struct Point {
  int x = 0;
  int y = 0;
  friend bool operator==(const Point&, const Point&) = default;
};

// One cell of the text grid. In text mode `foreground` is 0..31 (16..31 blink) and `background`
// 0..15 as given to setColours; in the graphics mode a printed cell records 3 on 0.
struct TextCell {
  std::uint8_t character = ' ';
  std::uint8_t foreground = 7;
  std::uint8_t background = 0;
  friend bool operator==(const TextCell&, const TextCell&) = default;
};

struct CursorShape {
  bool shown = true;
  int firstLine = 6;
  int lastLine = 7;
  friend bool operator==(const CursorShape&, const CursorShape&) = default;
};

// Receives control code 7 while printing. The sound service implements it (800 Hz, 4 ticks).
class BellSink {
 public:
  virtual void ringBell() = 0;

 protected:
  ~BellSink() = default;
};

class Screen {
 public:
  static constexpr int kPixelWidth = 320;
  static constexpr int kPixelHeight = 200;
  static constexpr int kRows = 25;
  static constexpr int kMaxColumns = 80;
  // Turtle references may nest this deep (X inside a stored string) before it is an error.
  static constexpr int kMaxTurtleDepth = 16;

  // The program-start state: text mode, 80 columns, colour switch 0, cleared, colours 7 on 0,
  // cursor (1, 1) shown on scan lines 6..7, drawing colour 3.
  Screen();
  Screen(const Screen&) = delete;
  Screen& operator=(const Screen&) = delete;

  // Code 7 rings this sink; without one it is silent. Set once by the services.
  void setBellSink(BellSink* sink) { bell_ = sink; }

  // --- modes and colours -------------------------------------------------------------------
  // mode 0 text, 1 graphics; the one-argument form keeps the previous colour switch.
  void setScreenMode(int mode);
  void setScreenMode(int mode, int colourSwitch);
  // 40 or 80 columns.
  void setTextWidth(int columns);
  // Text mode: foreground 0..31 [, background 0..15]. Graphics mode: background 0..15
  // [, palette 0..255, even 0 / odd 1]. The one-argument form keeps the second value.
  void setColours(int first);
  void setColours(int first, int second);
  void clearScreen();
  void hideKeyLabels();
  void locate(int row, int column);
  // shown 0 or 1, scan lines 0..31.
  void setCursorShape(int shown, int firstLine, int lastLine);

  // --- text --------------------------------------------------------------------------------
  // Prints every byte of `text` as a code 0..255 by the printing rules (item fits, control
  // codes 7 9 10 12 13 28 29, glyphs, new line, scrolling of rows 1..24).
  void printText(std::string_view text, LineEnd end);
  // The number layout: sign or blank, digits, one blank; then printed like a text item.
  void printNumber(int value, LineEnd end);
  void printNumber(float value, LineEnd end);

  // --- graphics (each raises the fatal error in text mode) ---------------------------------
  // Colours are indices 0..3 (default 3); values 4..255 use their low two bits.
  void plot(int x, int y, int colour = 3);
  void drawLine(int x1, int y1, int x2, int y2, int colour = 3);
  void fillBox(int x1, int y1, int x2, int y2, int colour = 3);
  void drawCircle(int x, int y, int radius, int colour = 3);
  // 4-connected flood fill from the seed up to `borderColour` and the screen's edges.
  void paint(int x, int y, int fillColour, int borderColour);
  void paint(int x, int y, int fillColour) { paint(x, y, fillColour, fillColour); }
  // Turtle commands. "X" is followed by one byte, the index of a string in `stored`, whose
  // commands run at that point.
  void drawTurtle(std::string_view commands, std::span<const std::string_view> stored = {});
  // Stores the rectangle between the corners (both included, any order) in the image format;
  // the buffer must hold 4 + ceil(2w / 8) * h bytes.
  void captureImage(int x1, int y1, int x2, int y2, std::span<std::uint8_t> buffer);
  // Exclusive-or placement of an image at top-left (x, y); a corner left of or above the
  // screen is placed at that edge.
  void putImageXor(std::span<const std::uint8_t> buffer, int x, int y);

  // --- observation (hosts, picture, tools, tests) ------------------------------------------
  ScreenMode mode() const { return mode_; }
  int width() const { return width_; }
  int colourSwitch() const { return colourSwitch_; }
  int cursorRow() const { return cursorRow_; }
  int cursorColumn() const { return cursorColumn_; }
  CursorShape cursorShape() const { return cursorShape_; }
  int textForeground() const { return textForeground_; }
  int textBackground() const { return textBackground_; }
  int background() const { return background_; }  // graphics background 0..15
  int palette() const { return palette_; }        // 0 or 1
  int drawingColour() const { return drawingColour_; }
  Point lastPoint() const { return lastPoint_; }
  bool keyLabelsHidden() const { return keyLabelsHidden_; }
  // Pixel index 0..3; x, y must be on the screen.
  std::uint8_t pixel(int x, int y) const { return pixels_[y * kPixelWidth + x]; }
  std::span<const std::uint8_t> pixels() const { return pixels_; }
  // row 1..25, column 1..kMaxColumns.
  const TextCell& cell(int row, int column) const {
    return cells_[(row - 1) * kMaxColumns + (column - 1)];
  }
  // Grows whenever anything that the picture shows changes; hosts present when it moves.
  std::uint64_t revision() const { return revision_; }

 private:
  // Implementation state; see screen.cpp.
  void touch() { ++revision_; }

  ScreenMode mode_ = ScreenMode::Text;
  int width_ = 80;
  int colourSwitch_ = 0;
  int cursorRow_ = 1;
  int cursorColumn_ = 1;
  CursorShape cursorShape_{};
  int textForeground_ = 7;
  int textBackground_ = 0;
  int background_ = 0;
  int palette_ = 1;
  int drawingColour_ = 3;
  Point lastPoint_{160, 100};
  bool keyLabelsHidden_ = false;
  std::uint64_t revision_ = 0;
  BellSink* bell_ = nullptr;
  std::array<TextCell, kRows * kMaxColumns> cells_{};
  std::array<std::uint8_t, kPixelWidth * kPixelHeight> pixels_{};
};

}  // namespace platform
