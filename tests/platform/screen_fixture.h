#pragma once
// Shared helpers of the screen model's tests.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/screen/screen.h"
#include "platform/system/fatal_error.h"

namespace screen_testing {

// The characters of a row of the text grid, columns 1..width.
inline std::string rowText(const platform::Screen& screen, int row) {
  std::string text;
  for (int column = 1; column <= screen.width(); ++column) {
    text.push_back(static_cast<char>(screen.cell(row, column).character));
  }
  return text;
}

// A row as printing `text` from column 1 of a blank row leaves it.
inline std::string paddedRow(const platform::Screen& screen, std::string text) {
  text.resize(static_cast<std::size_t>(screen.width()), ' ');
  return text;
}

// Every pixel whose index is not 0, top to bottom, left to right.
inline std::vector<platform::Point> litPixels(const platform::Screen& screen) {
  std::vector<platform::Point> lit;
  for (int y = 0; y < platform::Screen::kPixelHeight; ++y) {
    for (int x = 0; x < platform::Screen::kPixelWidth; ++x) {
      if (screen.pixel(x, y) != 0) lit.push_back({x, y});
    }
  }
  return lit;
}

// Succeeds when `call` raises "Illegal function call" at the place of `operation`.
template <class Call>
::testing::AssertionResult raisesIllegalFunctionCall(Call&& call,
                                                     platform::ScreenOperation operation) {
  try {
    call();
  } catch (const platform::FatalError& error) {
    const platform::FailingPlace place = error.place();
    if (std::string(error.message()) != platform::kIllegalFunctionCall) {
      return ::testing::AssertionFailure() << "message \"" << error.message() << "\"";
    }
    if (place.segment != static_cast<std::uint16_t>(platform::ServiceGroup::Screen) ||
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
  platform::Screen screen;
};

}  // namespace screen_testing
