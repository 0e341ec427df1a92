#pragma once
// The text grid a screen is expected to show, built from the printing rules by hand, and its
// cell-by-cell comparison with the screen model.

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <string_view>

#include "machine/screen/screen.h"

namespace screens_test {

class ExpectedGrid {
 public:
  // Every cell blank in the given colours (what clearScreen leaves).
  ExpectedGrid(int width, int foreground, int background) : width_(width) {
    for (auto& cell : cells_)
      cell = machine::TextCell{' ', static_cast<std::uint8_t>(foreground),
                               static_cast<std::uint8_t>(background)};
  }
  // Puts `text` from (row, column) onwards on that row, in the given colours.
  ExpectedGrid& put(int row, int column, std::string_view text, int foreground,
                    int background = 0) {
    for (char c : text) {
      at(row, column++) =
          machine::TextCell{static_cast<std::uint8_t>(c), static_cast<std::uint8_t>(foreground),
                            static_cast<std::uint8_t>(background)};
    }
    return *this;
  }
  int width() const { return width_; }
  const machine::TextCell& at(int row, int column) const {
    return cells_[(row - 1) * machine::Screen::kMaxColumns + column - 1];
  }

 private:
  machine::TextCell& at(int row, int column) {
    return cells_[(row - 1) * machine::Screen::kMaxColumns + column - 1];
  }
  int width_;
  std::array<machine::TextCell, machine::Screen::kRows * machine::Screen::kMaxColumns> cells_{};
};

// The characters of one row, as many as the screen is wide.
inline std::string rowText(const machine::Screen& screen, int row) {
  std::string text;
  for (int column = 1; column <= screen.width(); ++column) {
    text += static_cast<char>(screen.cell(row, column).character);
  }
  return text;
}

// Compares every cell: character, foreground and background. Attributes are compared only
// when `withAttributes` (the graphics screen records 3 on 0 for every printed cell).
inline ::testing::AssertionResult gridMatches(const machine::Screen& screen,
                                              const ExpectedGrid& expected,
                                              bool withAttributes = true) {
  if (screen.width() != expected.width()) {
    return ::testing::AssertionFailure()
           << "width " << screen.width() << ", expected " << expected.width();
  }
  std::string faults;
  int count = 0;
  for (int row = 1; row <= machine::Screen::kRows; ++row) {
    for (int column = 1; column <= expected.width(); ++column) {
      const machine::TextCell& got = screen.cell(row, column);
      const machine::TextCell& want = expected.at(row, column);
      const bool same = got.character == want.character &&
                        (!withAttributes ||
                         (got.foreground == want.foreground && got.background == want.background));
      if (!same && ++count <= 8) {
        faults += "\n  (" + std::to_string(row) + ", " + std::to_string(column) + "): got " +
                  std::to_string(got.character) + " " + std::to_string(got.foreground) + "/" +
                  std::to_string(got.background) + ", expected " + std::to_string(want.character) +
                  " " + std::to_string(want.foreground) + "/" + std::to_string(want.background);
      }
    }
  }
  if (count == 0) return ::testing::AssertionSuccess();
  std::string rows;
  for (int row = 1; row <= machine::Screen::kRows; ++row) {
    rows += "\n  |" + rowText(screen, row) + "|";
  }
  return ::testing::AssertionFailure() << count << " cells differ:" << faults << rows;
}

}  // namespace screens_test
