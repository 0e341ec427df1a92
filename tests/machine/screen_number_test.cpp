// The number layout of printNumber: sign or blank, digits, one blank.

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <string>

#include "machine/screen/screen.h"
#include "tests/machine/screen_fixture.h"

namespace {

using machine::LineEnd;
using machine::Screen;

// What printNumber leaves on row 1 of a cleared 80-column screen, up to the cursor.
template <class Number>
std::string printed(Number value) {
  Screen screen;
  screen.printNumber(value, LineEnd::Keep);
  return screen_testing::rowText(screen, 1).substr(0, screen.cursorColumn() - 1);
}

TEST(ScreenNumbers, integersPrintSignDigitsAndABlank) {
  const std::pair<int, const char*> cases[] = {
      {0, " 0 "},
      {150, " 150 "},
      {-5, "-5 "},
      {32767, " 32767 "},
      {-32768, "-32768 "},
      {INT_MAX, " 2147483647 "},
      {INT_MIN, "-2147483648 "},
  };
  for (const auto& [value, layout] : cases) EXPECT_EQ(printed(value), layout) << value;
}

TEST(ScreenNumbers, singlePrecisionValuesPrintLikeTheClassicSevenDigitForm) {
  const std::pair<float, const char*> cases[] = {
      // Whole numbers below 10^7: the integer digits.
      {150.0F, " 150 "},
      {-0.0F, " 0 "},
      {9999999.0F, " 9999999 "},
      {-40.0F, "-40 "},
      // Seven significant digits, trailing zeros dropped, fixed while the exponent is 0..6.
      {3.5F, " 3.5 "},
      {-2.5F, "-2.5 "},
      {123.4567F, " 123.4567 "},
      {100000.5F, " 100000.5 "},
      {1234567.5F, " 1234568 "},
      // Below 1: no leading zero while the fixed form needs at most seven places.
      {0.5F, " .5 "},
      {0.001F, " .001 "},
      {2.0F / 3.0F, " .6666667 "},
      {1e-7F, " .0000001 "},
      // Otherwise the E form with at least two exponent digits.
      {1.5e-7F, " 1.5E-07 "},
      {1e-8F, " 1E-08 "},
      {1e7F, " 1E+07 "},
      {12345678.0F, " 1.234568E+07 "},
      {-1.5e10F, "-1.5E+10 "},
      {std::numeric_limits<float>::max(), " 3.402823E+38 "},
      // Rounding that carries into the next power of ten.
      {99999.99609375F, " 100000 "},
  };
  for (const auto& [value, layout] : cases) EXPECT_EQ(printed(value), layout) << value;
}

TEST(ScreenNumbers, valuesThatAreNotNumbersStillPrintSomething) {
  EXPECT_EQ(printed(std::numeric_limits<float>::infinity()), " Inf ");
  EXPECT_EQ(printed(-std::numeric_limits<float>::infinity()), "-Inf ");
  EXPECT_EQ(printed(std::nanf("")), " NaN ");
}

TEST(ScreenNumbers, aNumberIsOneItemForTheFitsRule) {
  Screen screen;
  screen.setTextWidth(40);
  screen.locate(1, 36);
  screen.printNumber(-1234.0F, LineEnd::Keep);  // "-1234 " needs 6, 5 are left
  EXPECT_EQ(screen_testing::rowText(screen, 2).substr(0, 6), "-1234 ");
  screen.locate(5, 35);
  screen.printNumber(1234, LineEnd::End);  // " 1234 " fits exactly
  EXPECT_EQ(screen_testing::rowText(screen, 5).substr(34), " 1234 ");
  EXPECT_EQ(screen.cursorRow(), 7);  // the last column took a new line, then the line ended
}

}  // namespace
