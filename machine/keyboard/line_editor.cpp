#include "machine/keyboard/line_editor.h"

#include <cstring>

#include "machine/keyboard/scan_codes.h"
#include "machine/screen/screen.h"
#include "machine/sound/sound.h"

namespace machine {

namespace {
constexpr std::uint8_t kBackspace = 8;
constexpr std::uint8_t kEnter = 13;
constexpr std::uint8_t kEsc = 27;
}  // namespace

void LineEditor::begin() {
  length_ = 0;
  edit_ = 0;
  const int row = screen_.cursorRow();
  const int column = screen_.cursorColumn();
  if (row == Screen::kRows) {
    headLength_ = screen_.width() - column + 1;
    headColumn_ = column;
    // The body is first needed after the head's last character has scrolled rows 1..24,
    // which puts it on row 24.
    bodyRow_ = Screen::kRows;
    bodyColumn_ = 1;
  } else {
    headLength_ = 0;
    bodyRow_ = row;
    bodyColumn_ = column;
  }
}

LineEditor::Cell LineEditor::cellOf(int index) const {
  if (index < headLength_) return Cell{Screen::kRows, headColumn_ + index};
  const int width = screen_.width();
  const int linear = (bodyRow_ - 1) * width + (bodyColumn_ - 1) + (index - headLength_);
  // Floor division: a body scrolled above row 1 gives rows below 1.
  const int row = linear >= 0 ? linear / width : -((-linear + width - 1) / width);
  return Cell{row + 1, linear - row * width + 1};
}

void LineEditor::printAt(int index, char character) {
  const Cell cell = cellOf(index);
  if (cell.row < 1) return;  // scrolled off the top: nothing to show
  if (screen_.cursorRow() != cell.row || screen_.cursorColumn() != cell.column) {
    screen_.locate(cell.row, cell.column);
  }
  screen_.printText(std::string_view(&character, 1), LineEnd::Keep);
  // A character in the last column of row 24 or 25 has scrolled rows 1..24 up.
  if (cell.column == screen_.width() && cell.row >= Screen::kLastScrollingRow) --bodyRow_;
}

void LineEditor::placeCursor(int index) {
  const Cell cell = cellOf(index);
  if (cell.row < 1 || cell.row > Screen::kRows) return;
  if (screen_.cursorRow() != cell.row || screen_.cursorColumn() != cell.column) {
    screen_.locate(cell.row, cell.column);
  }
}

bool LineEditor::apply(Key key) {
  if (key.character == 0) {
    if (key.scanCode == scan::kLeft && edit_ > 0) placeCursor(--edit_);
    if (key.scanCode == scan::kRight && edit_ < length_) placeCursor(++edit_);
    return false;
  }
  switch (key.character) {
    case kEnter:
      placeCursor(length_);
      return true;
    case kBackspace:
      backspace();
      return false;
    case kEsc:
      clear();
      return false;
    default:
      if (key.character >= 32) type(static_cast<char>(key.character));
      return false;  // other control characters are ignored
  }
}

void LineEditor::type(char character) {
  if (edit_ == kMaxLength) {  // the line is full: the key cannot be taken
    sound_.tone(1000, 1.0f);
    sound_.tone(500, 1.0f);
    return;
  }
  text_[static_cast<std::size_t>(edit_)] = character;
  printAt(edit_, character);
  ++edit_;
  if (edit_ > length_) length_ = edit_;
  placeCursor(edit_);
}

void LineEditor::backspace() {
  if (edit_ == 0) return;
  char* at = text_.data() + edit_;
  std::memmove(at - 1, at, static_cast<std::size_t>(length_ - edit_));
  --edit_;
  --length_;
  // Close the gap on the screen: the rest moves left and its old last cell is blanked.
  for (int i = edit_; i < length_; ++i) printAt(i, text_[static_cast<std::size_t>(i)]);
  printAt(length_, ' ');
  placeCursor(edit_);
}

void LineEditor::clear() {
  for (int i = 0; i < length_; ++i) printAt(i, ' ');
  length_ = 0;
  edit_ = 0;
  placeCursor(0);
}

}  // namespace machine
