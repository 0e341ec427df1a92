#pragma once
// The line editor of the number input: typed characters at the edit position in overwrite
// mode, Backspace, Esc, the left and right arrows, Enter. It echoes through the screen's
// printing rules and follows its line on the screen through wrapping and scrolling. Game
// thread only; a fixed buffer, no allocation.

#include <array>
#include <cstdint>
#include <string_view>

#include "machine/keyboard/keyboard_buffer.h"

namespace machine {

class Screen;
class Sound;

class LineEditor {
 public:
  static constexpr int kMaxLength = 255;

  LineEditor(Screen& screen, Sound& sound) : screen_(screen), sound_(sound) {}

  // Starts an empty line at the screen's text cursor.
  void begin();
  // Applies one key; true once Enter has ended the line (the cursor then stands behind it).
  bool apply(Key key);
  std::string_view text() const { return std::string_view(text_.data(), length_); }

 private:
  struct Cell {
    int row;
    int column;
  };

  Cell cellOf(int index) const;
  void printAt(int index, char character);
  void placeCursor(int index);
  void type(char character);
  void backspace();
  void clear();

  Screen& screen_;
  Sound& sound_;
  std::array<char, kMaxLength> text_{};
  int length_ = 0;
  int edit_ = 0;  // the edit position, 0..length_
  // Where the line stands on the screen. A line begun on row 25 keeps its first part there,
  // since row 25 never scrolls; the rest (the body) runs on from row 24 and moves up a row
  // with every scroll, as does all of a line begun higher up.
  int headLength_ = 0;
  int headColumn_ = 1;
  int bodyRow_ = 1;
  int bodyColumn_ = 1;
};

}  // namespace machine
