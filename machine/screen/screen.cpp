// The screen model's state: modes, widths, colours, the cursor and clearing. Printing and
// drawing live in the screen_*.cpp files beside this one.

#include "machine/screen/screen.h"

#include "machine/system/fatal_error.h"

namespace machine {

namespace {

constexpr int kGraphicsColumns = 40;
constexpr Point kScreenCentre{160, 100};

}  // namespace

Screen::Screen() = default;

void Screen::fail(ScreenOperation operation) {
  illegalFunctionCall(ServiceGroup::Screen, static_cast<std::uint16_t>(operation));
}

void Screen::requireRange(int value, int low, int high, ScreenOperation operation) {
  if (value < low || value > high) fail(operation);
}

std::uint8_t Screen::colourIndex(int colour, ScreenOperation operation) {
  requireRange(colour, 0, 255, operation);
  return static_cast<std::uint8_t>(colour & 3);
}

void Screen::requireGraphics(ScreenOperation operation) const {
  if (mode_ != ScreenMode::Graphics) fail(operation);
}

TextCell Screen::blankCell() const {
  if (mode_ == ScreenMode::Graphics) return TextCell{' ', kGraphicsTextIndex, 0};
  return TextCell{' ', static_cast<std::uint8_t>(textForeground_),
                  static_cast<std::uint8_t>(textBackground_)};
}

void Screen::blankScreen() {
  cells_.fill(blankCell());
  // The text mode shows no pixels; keeping them 0 there means the graphics mode always
  // starts from a clean screen.
  pixels_.fill(0);
  cursorRow_ = 1;
  cursorColumn_ = 1;
  touch();
}

void Screen::setScreenMode(int mode) {
  setScreenMode(mode, colourSwitch_);
}

void Screen::setScreenMode(int mode, int colourSwitch) {
  requireRange(mode, 0, 1, ScreenOperation::SetScreenMode);
  requireRange(colourSwitch, 0, 255, ScreenOperation::SetScreenMode);
  const ScreenMode newMode = mode == 1 ? ScreenMode::Graphics : ScreenMode::Text;
  const int newWidth = newMode == ScreenMode::Graphics ? kGraphicsColumns : width_;
  // Asking for what is already in force keeps the screen's contents and the cursor's place.
  if (newMode == mode_ && newWidth == width_ && colourSwitch == colourSwitch_) return;

  mode_ = newMode;
  width_ = newWidth;
  colourSwitch_ = colourSwitch;
  textForeground_ = 7;
  textBackground_ = 0;
  if (newMode == ScreenMode::Graphics) {
    background_ = 0;
    palette_ = 1;
    lastPoint_ = kScreenCentre;
  }
  // The drawing colour survives every mode change.
  blankScreen();
}

void Screen::setTextWidth(int columns) {
  if (columns != 40 && columns != 80) fail(ScreenOperation::SetTextWidth);
  if (columns == width_) return;
  // The graphics mode has 40 columns only, so 80 columns means the text mode.
  mode_ = ScreenMode::Text;
  width_ = columns;
  blankScreen();
}

void Screen::setColours(int first) {
  setColours(first, mode_ == ScreenMode::Graphics ? palette_ : textBackground_);
}

void Screen::setColours(int first, int second) {
  if (mode_ == ScreenMode::Graphics) {
    requireRange(first, 0, 15, ScreenOperation::SetColours);
    requireRange(second, 0, 255, ScreenOperation::SetColours);
    const int palette = second & 1;
    if (first == background_ && palette == palette_) return;
    // The whole picture takes the new colours at once: nothing to repaint, only to show.
    background_ = first;
    palette_ = palette;
    touch();
    return;
  }
  requireRange(first, 0, 31, ScreenOperation::SetColours);
  requireRange(second, 0, 15, ScreenOperation::SetColours);
  // Later characters take the colours; what is on the screen stays as it is.
  textForeground_ = first;
  textBackground_ = second;
}

void Screen::clearScreen() {
  blankScreen();
  lastPoint_ = kScreenCentre;
}

void Screen::hideKeyLabels() {
  // There is never a label line on row 25; remember only that it was asked for.
  keyLabelsHidden_ = true;
}

void Screen::locate(int row, int column) {
  requireRange(row, 1, kRows, ScreenOperation::Locate);
  requireRange(column, 1, width_, ScreenOperation::Locate);
  if (row == cursorRow_ && column == cursorColumn_) return;
  cursorRow_ = row;
  cursorColumn_ = column;
  touchCursor();
}

void Screen::setCursorShape(int shown, int firstLine, int lastLine) {
  requireRange(shown, 0, 1, ScreenOperation::SetCursorShape);
  requireRange(firstLine, 0, 31, ScreenOperation::SetCursorShape);
  requireRange(lastLine, 0, 31, ScreenOperation::SetCursorShape);
  const CursorShape shape{shown == 1, firstLine, lastLine};
  if (shape == cursorShape_) return;
  cursorShape_ = shape;
  touchCursor();
}

}  // namespace machine
