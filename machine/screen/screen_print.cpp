// Printing: items that fit, control codes, glyphs, new lines and the scrolling of rows 1..24.

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "machine/screen/glyphs.h"
#include "machine/screen/screen.h"

namespace machine {

namespace {

constexpr std::uint8_t kBell = 7;
constexpr std::uint8_t kTab = 9;
constexpr std::uint8_t kLineFeed = 10;
constexpr std::uint8_t kFormFeed = 12;
constexpr std::uint8_t kCarriageReturn = 13;
constexpr std::uint8_t kCursorRight = 28;
constexpr std::uint8_t kCursorLeft = 29;

// Tab stops are these four columns only; beyond column 33 a tab runs to the end of the row,
// also on an 80-column screen. Intended: it is how this screen has always tabbed.
constexpr bool isTabStop(int column) {
  return column == 9 || column == 17 || column == 25 || column == 33;
}

// Longest layout: sign, up to 7 digits with a point or "d.ddddddE+ee", one blank.
constexpr int kNumberLayoutCapacity = 24;

char* appendDigits(char* out, std::uint64_t magnitude) {
  return std::to_chars(out, out + 20, magnitude).ptr;
}

// The digits of a single-precision value as this screen prints them: whole values below 10^7
// as integers, everything else rounded to 7 significant digits with trailing zeros dropped,
// fixed where that stays within 7 digits, else in the E form.
char* appendFloatDigits(char* out, float magnitude) {
  if (std::isnan(magnitude)) return std::strcpy(out, "NaN") + 3;
  if (std::isinf(magnitude)) return std::strcpy(out, "Inf") + 3;
  if (magnitude < 1e7F && magnitude == std::floor(magnitude)) {
    return appendDigits(out, static_cast<std::uint64_t>(magnitude));
  }
  // "d.dddddde+XX": the 7 significant digits rounded correctly, and the decimal exponent. The
  // C library's conversion rounds the exact value correctly on every platform this builds for,
  // where floating-point to_chars is missing from some C++ libraries.
  char scientific[32];
  std::snprintf(scientific, sizeof scientific, "%.6e", static_cast<double>(magnitude));
  char digits[7];
  digits[0] = scientific[0];
  std::memcpy(digits + 1, scientific + 2, 6);
  int count = 7;
  while (count > 1 && digits[count - 1] == '0') --count;
  const int exponent = std::atoi(scientific + 9);

  if (exponent >= 0 && exponent < 7) {
    for (int i = 0; i <= exponent; ++i) *out++ = i < count ? digits[i] : '0';
    if (count > exponent + 1) {
      *out++ = '.';
      for (int i = exponent + 1; i < count; ++i) *out++ = digits[i];
    }
    return out;
  }
  const int leadingZeros = -exponent - 1;
  if (exponent < 0 && leadingZeros + count <= 7) {
    *out++ = '.';
    for (int i = 0; i < leadingZeros; ++i) *out++ = '0';
    for (int i = 0; i < count; ++i) *out++ = digits[i];
    return out;
  }
  *out++ = digits[0];
  if (count > 1) {
    *out++ = '.';
    for (int i = 1; i < count; ++i) *out++ = digits[i];
  }
  *out++ = 'E';
  *out++ = exponent < 0 ? '-' : '+';
  const int exponentMagnitude = std::abs(exponent);
  if (exponentMagnitude < 10) *out++ = '0';
  return appendDigits(out, static_cast<std::uint64_t>(exponentMagnitude));
}

}  // namespace

void Screen::printText(std::string_view text, LineEnd end) {
  printItem(text);
  if (end == LineEnd::End) newLine();
}

void Screen::printNumber(int value, LineEnd end) {
  char layout[kNumberLayoutCapacity];
  char* out = layout;
  *out++ = value < 0 ? '-' : ' ';
  out = appendDigits(out, static_cast<std::uint64_t>(std::llabs(static_cast<long long>(value))));
  *out++ = ' ';
  printText(std::string_view(layout, static_cast<std::size_t>(out - layout)), end);
}

void Screen::printNumber(float value, LineEnd end) {
  char layout[kNumberLayoutCapacity];
  char* out = layout;
  // -0 is not negative: it prints as " 0 ".
  *out++ = value < 0.0F ? '-' : ' ';
  out = appendFloatDigits(out, std::fabs(value));
  *out++ = ' ';
  printText(std::string_view(layout, static_cast<std::size_t>(out - layout)), end);
}

void Screen::printItem(std::string_view item) {
  // An item that does not fit on the rest of the row starts a new one; nothing splits an
  // item that fits, and an item longer than a row starting in column 1 simply wraps.
  const auto columnsLeft = static_cast<std::size_t>(width_ - cursorColumn_ + 1);
  if (cursorColumn_ != 1 && item.size() > columnsLeft) newLine();
  for (const char c : item) printCharacter(static_cast<std::uint8_t>(c));
}

void Screen::printCharacter(std::uint8_t code) {
  switch (code) {
    case kLineFeed:
    case kCarriageReturn:
      newLine();
      return;
    case kFormFeed:
      clearScreen();
      return;
    case kBell:
      if (bell_ != nullptr) bell_->ringBell();
      return;
    case kCursorRight:
      // At the end of a row to the start of the next, without scrolling; row 25's last
      // column is as far as it goes.
      if (cursorColumn_ < width_) {
        ++cursorColumn_;
      } else if (cursorRow_ < kRows) {
        ++cursorRow_;
        cursorColumn_ = 1;
      }
      touchCursor();
      return;
    case kCursorLeft:
      if (cursorColumn_ > 1) {
        --cursorColumn_;
      } else if (cursorRow_ > 1) {
        --cursorRow_;
        cursorColumn_ = width_;
      }
      touchCursor();
      return;
    case kTab:
      do {
        drawCharacter(' ');
        if (cursorColumn_ == width_) {
          newLine();
          return;
        }
        ++cursorColumn_;
      } while (!isTabStop(cursorColumn_));
      return;
    default:
      drawCharacter(code);
      advanceCursor();
      return;
  }
}

void Screen::drawCharacter(std::uint8_t code) {
  TextCell& cell = cellAt(cursorRow_, cursorColumn_);
  touchTextRow(cursorRow_);
  if (mode_ == ScreenMode::Text) {
    cell = TextCell{code, static_cast<std::uint8_t>(textForeground_),
                    static_cast<std::uint8_t>(textBackground_)};
    return;
  }
  // The graphics screen repaints the whole cell: glyph pixels index 3, all others index 0.
  cell = TextCell{code, kGraphicsTextIndex, 0};
  const int left = (cursorColumn_ - 1) * 8;
  const int top = (cursorRow_ - 1) * 8;
  for (int row = 0; row < 8; ++row) {
    const std::uint8_t bits = glyphRow(code, row);
    std::uint8_t* line = &pixels_[(top + row) * kPixelWidth + left];
    for (int column = 0; column < 8; ++column) {
      line[column] = (bits & (0x80U >> column)) != 0 ? kGraphicsTextIndex : 0;
    }
  }
}

void Screen::advanceCursor() {
  // Leaving the last column takes a new line at once, even on row 24 or 25, which scroll.
  if (cursorColumn_ == width_) {
    newLine();
    return;
  }
  ++cursorColumn_;
  touchCursor();
}

void Screen::newLine() {
  cursorColumn_ = 1;
  if (cursorRow_ < kLastScrollingRow) {
    ++cursorRow_;
  } else {
    scrollRowsUp();
    cursorRow_ = kLastScrollingRow;
  }
  touchCursor();
}

void Screen::scrollRowsUp() {
  // Rows 2..24 move up to 1..23; row 25 stays where it is.
  std::copy(&cellAt(2, 1), &cellAt(kLastScrollingRow + 1, 1), &cellAt(1, 1));
  const TextCell blank = blankCell();
  for (int column = 1; column <= kMaxColumns; ++column) cellAt(kLastScrollingRow, column) = blank;
  if (mode_ == ScreenMode::Graphics) {
    constexpr int kRowPixels = 8 * kPixelWidth;
    constexpr int kScrollingPixels = kLastScrollingRow * kRowPixels;
    std::memmove(pixels_.data(), pixels_.data() + kRowPixels, kScrollingPixels - kRowPixels);
    std::memset(pixels_.data() + kScrollingPixels - kRowPixels, 0, kRowPixels);
  }
  touchRows(0, kLastScrollingRow * 8);
}

}  // namespace machine
