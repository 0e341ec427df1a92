#pragma once
// Shared helpers of the screen model's tests.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "machine/screen/screen.h"
#include "machine/system/fatal_error.h"

namespace screen_testing {

// The characters of a row of the text grid, columns 1..width.
inline std::string rowText(const machine::Screen& screen, int row) {
  std::string text;
  for (int column = 1; column <= screen.width(); ++column) {
    text.push_back(static_cast<char>(screen.cell(row, column).character));
  }
  return text;
}

// A row as printing `text` from column 1 of a blank row leaves it.
inline std::string paddedRow(const machine::Screen& screen, std::string text) {
  text.resize(static_cast<std::size_t>(screen.width()), ' ');
  return text;
}

// Every pixel whose index is not 0, top to bottom, left to right.
inline std::vector<machine::Point> litPixels(const machine::Screen& screen) {
  std::vector<machine::Point> lit;
  for (int y = 0; y < machine::Screen::kPixelHeight; ++y) {
    for (int x = 0; x < machine::Screen::kPixelWidth; ++x) {
      if (screen.pixel(x, y) != 0) lit.push_back({x, y});
    }
  }
  return lit;
}

// Succeeds when `call` raises "Illegal function call" at the place of `operation`.
template <class Call>
::testing::AssertionResult raisesIllegalFunctionCall(Call&& call,
                                                     machine::ScreenOperation operation) {
  try {
    call();
  } catch (const machine::FatalError& error) {
    const machine::FailingPlace place = error.place();
    if (std::string(error.message()) != machine::kIllegalFunctionCall) {
      return ::testing::AssertionFailure() << "message \"" << error.message() << "\"";
    }
    if (place.segment != static_cast<std::uint16_t>(machine::ServiceGroup::Screen) ||
        place.offset != static_cast<std::uint16_t>(operation)) {
      return ::testing::AssertionFailure()
             << std::hex << "raised at " << place.segment << ":" << place.offset;
    }
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure() << "no fatal error";
}

// A screen in the graphics mode, as the game sets it up before drawing.
class GraphicsScreenTest : public ::testing::Test {
 protected:
  GraphicsScreenTest() { screen.setScreenMode(1, 0); }
  machine::Screen screen;
};

}  // namespace screen_testing
