/*
 * Checks the text written for numbers, mostly through small wrappers that append to an empty
 * string. Singles must read back as the same value, durations must be exact decimals of whole
 * nanoseconds, and integers must reach the lowest 64-bit value.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>

#include "tools/headless/number_text.h"

namespace {

std::string single(float value) {
  std::string out;
  tools::appendSingle(out, value);
  return out;
}

std::string seconds(std::int64_t ns) {
  std::string out;
  tools::appendSeconds(out, ns);
  return out;
}

TEST(NumberText, singlesPrintWholeNumbersPlainAndFractionsToNineDigits) {
  const std::pair<float, const char*> cases[] = {
      {0.0f, "0"},      {-0.0f, "-0"},          {100.0f, "100"},           {-3.0f, "-3"},
      {0.5f, "0.5"},    {0.35f, "0.349999994"}, {16777216.0f, "16777216"}, {123.0f, "123"},
      {1e10f, "1e+10"}, {-2.5f, "-2.5"},
  };
  for (const auto& [value, text] : cases) EXPECT_EQ(single(value), text) << text;
  // JSON has no form for NaN or infinity, so both become null.
  EXPECT_EQ(single(std::numeric_limits<float>::quiet_NaN()), "null");
  EXPECT_EQ(single(std::numeric_limits<float>::infinity()), "null");
}

TEST(NumberText, singlesReadBackAsTheSameSingle) {
  // Fractions like a missile's horizontal step: thirds, sevenths, tiny and large values.
  for (int n = -300; n <= 300; ++n) {
    for (float divisor : {3.0f, 7.0f, 160.0f, 1e-7f}) {
      const float value = static_cast<float>(n) / divisor;
      const std::string text = single(value);
      EXPECT_EQ(std::strtof(text.c_str(), nullptr), value) << text;
    }
  }
  // The next single after 1 is 1.00000012 in nine digits; with seven it would print as 1 and read
  // back wrong.
  const float awkward = std::nextafter(1.0f, 2.0f);
  EXPECT_EQ(std::strtof(single(awkward).c_str(), nullptr), awkward);
}

TEST(NumberText, secondsAreExactDecimalsWithoutTrailingZeros) {
  EXPECT_EQ(seconds(0), "0");
  EXPECT_EQ(seconds(1), "0.000000001");
  EXPECT_EQ(seconds(1500000000), "1.5");
  EXPECT_EQ(seconds(16666666), "0.016666666");
  EXPECT_EQ(seconds(60000000000), "60");
  EXPECT_EQ(seconds(-250000000), "-0.25");
}

TEST(NumberText, integersCoverTheirWholeRange) {
  std::string out;
  // The lowest value has no positive counterpart in 64 bits, so negating it before taking its
  // digits would overflow.
  tools::appendInteger(out, std::numeric_limits<std::int64_t>::min());
  out += ' ';
  tools::appendInteger(out, -32768);
  out += ' ';
  tools::appendInteger(out, 16777215);
  EXPECT_EQ(out, "-9223372036854775808 -32768 16777215");
}

}  // namespace
