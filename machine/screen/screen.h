#pragma once
// Screen and graphics services: the emulated colour adapter. Pure and deterministic; knows
// nothing of windows. Every operation is called by the game on its one thread, completes
// before it returns and never waits (code 7 rings the bell through the BellSink, which may).
//
// Coordinates are whole pixels, x 0..319 from the left, y 0..199 from the top; text positions
// are (row 1..25, column 1..width). A call with an argument outside its limits raises
// FatalError("Illegal function call") and changes nothing.

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace machine {

// The offset of the failing place that each operation reports with "Illegal function call"
// (the segment is ServiceGroup::Screen).
enum class ScreenOperation : std::uint16_t {
  SetScreenMode = 0x0010,
  SetTextWidth = 0x0020,
  SetColours = 0x0030,
  ClearScreen = 0x0040,
  HideKeyLabels = 0x0050,
  Locate = 0x0060,
  SetCursorShape = 0x0070,
  PrintText = 0x0080,
  PrintNumber = 0x0090,
  Plot = 0x00A0,
  DrawLine = 0x00B0,
  FillBox = 0x00C0,
  DrawCircle = 0x00D0,
  Paint = 0x00E0,
  DrawTurtle = 0x00F0,
  CaptureImage = 0x0100,
  PutImageXor = 0x0110,
};

// Bytes of one row of an image buffer `width` pixels wide: 2 bits a pixel, padded to a byte.
constexpr std::size_t imageRowBytes(int width) {
  return static_cast<std::size_t>((2 * width + 7) / 8);
}

// Bytes that an image buffer of `width` x `height` pixels needs: the 4-byte header and
// ceil(2 * width / 8) bytes a row. 21 x 21 needs 130.
constexpr std::size_t imageBufferBytes(int width, int height) {
  return 4 + imageRowBytes(width) * static_cast<std::size_t>(height);
}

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
  // Rows 1..24 scroll; row 25 below them never does.
  static constexpr int kLastScrollingRow = 24;
  static constexpr int kMaxColumns = 80;
  // Turtle references may nest this deep (X inside a stored string) before it is an error.
  static constexpr int kMaxTurtleDepth = 16;
  // The references of one turtle string, followed down to the last level, may bring in this
  // many moves and characters to read; more is an error too, so that no call runs for seconds
  // (16 levels of references can multiply a few short strings beyond any count).
  static constexpr std::uint64_t kMaxTurtleMoves = 1 << 17;
  static constexpr std::uint64_t kMaxTurtleLength = 1 << 20;

  // The program-start state: text mode, 80 columns, colour switch 0, cleared, colours 7 on 0,
  // cursor (1, 1) shown on scan lines 6..7, drawing colour 3.
  Screen();
  Screen(const Screen&) = delete;
  Screen& operator=(const Screen&) = delete;

  // Code 7 rings this sink; without one it is silent. Set once by the services.
  void setBellSink(BellSink* sink) { bell_ = sink; }

  // --- modes and colours -------------------------------------------------------------------
  // mode 0 text, 1 graphics; colour switch 0..255, the one-argument form keeps the previous
  // one. Asking for what is in force changes nothing; any other change clears the screen,
  // resets the text colours to 7 on 0 and the cursor to (1, 1), and entering the graphics mode
  // resets background 0, palette 1 and the last point (160, 100).
  void setScreenMode(int mode);
  void setScreenMode(int mode, int colourSwitch);
  // 40 or 80 columns. A change clears the screen and keeps the text colours; 80 in the
  // graphics mode (which has 40) changes to the 80-column text mode.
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
  // commands run at that point. The whole string and what it refers to is checked before
  // anything is drawn; the last point stays as computed (held within int) off the screen.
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
  // The revision at which what picture row `y` (0..199) holds last changed: pixel row y, and
  // the cells of text row y / 8 + 1, whose line y % 8 it shows. A change of mode, width or
  // graphics colours counts for every row. The cursor is not part of a row: it moves with the
  // revision alone, and a host follows it by cursorRow(), cursorColumn() and cursorShape().
  // Hosts read it at a present to convert only the rows changed since the one before.
  std::uint64_t rowRevision(int y) const { return rowRevisions_[y]; }

 private:
  // Text printed on the graphics screen is always pixel index 3 on index 0.
  static constexpr std::uint8_t kGraphicsTextIndex = 3;

  // Shared by the operations (screen.cpp); each raises the fatal error for `operation`.
  [[noreturn]] static void fail(ScreenOperation operation);
  static void requireRange(int value, int low, int high, ScreenOperation operation);
  // A colour argument 0..255 as the pixel index it draws with.
  static std::uint8_t colourIndex(int colour, ScreenOperation operation);
  void requireGraphics(ScreenOperation operation) const;
  // A change of what the picture shows: of everything, of picture rows [first, end), of text
  // row `row` (1..25), or of the cursor alone.
  void touch() { touchRows(0, kPixelHeight); }
  void touchRows(int first, int end) {
    ++revision_;
    std::fill(rowRevisions_.begin() + first, rowRevisions_.begin() + end, revision_);
  }
  void touchTextRow(int row) { touchRows((row - 1) * 8, row * 8); }
  void touchCursor() { ++revision_; }

  TextCell& cellAt(int row, int column) { return cells_[(row - 1) * kMaxColumns + (column - 1)]; }
  // Every cell and (in the graphics mode) every pixel blank; cursor to (1, 1).
  void blankScreen();
  TextCell blankCell() const;

  // Printing (screen_print.cpp).
  void printItem(std::string_view item);
  void printCharacter(std::uint8_t code);
  void drawCharacter(std::uint8_t code);
  void advanceCursor();
  void newLine();
  void scrollRowsUp();

  // Drawing (screen_draw.cpp, screen_paint.cpp); arguments already checked.
  void setPixel(int x, int y, std::uint8_t index) { pixels_[y * kPixelWidth + x] = index; }
  void drawClippedLine(int x1, int y1, int x2, int y2, std::uint8_t index);
  void fillRegion(int seedX, int seedY, std::uint8_t fill, std::uint8_t border);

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
  std::array<std::uint64_t, kPixelHeight> rowRevisions_{};
  BellSink* bell_ = nullptr;
  std::array<TextCell, kRows * kMaxColumns> cells_{};
  std::array<std::uint8_t, kPixelWidth * kPixelHeight> pixels_{};

  // Working memory of paint, part of the model so that a fill never allocates: one bit a pixel
  // for "already in the region", and the pending horizontal runs (each a distinct run of at
  // least one pixel, so there can never be more than there are pixels). The runs are a stack,
  // each entry written before it is read: left uninitialised, its 256 kB are not touched (nor
  // made resident) until a fill needs them.
  static constexpr int kPixelCount = kPixelWidth * kPixelHeight;
  std::array<std::uint64_t, (kPixelCount + 63) / 64> paintVisited_{};
  std::array<std::uint32_t, kPixelCount> paintRuns_;
};

}  // namespace machine
