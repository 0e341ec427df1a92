/*
 * Checks how a typed line becomes a 16-bit number, by feeding literal strings to parseTypedNumber
 * and comparing the whole returned TypedNumber. The three tests follow the three outcomes: a valid
 * value, text that is no number, and a number that does not fit. They share constants but no
 * changing state, so their order does not matter.
 */
#include "machine/keyboard/number_parse.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using machine::parseTypedNumber;
using machine::TypedNumber;
using machine::TypedNumberStatus;

constexpr TypedNumber valid(int v) {
  // The explicit cast is needed, as brace initialisation rejects an implicit narrowing from int to
  // int16_t.
  return TypedNumber{TypedNumberStatus::Valid, static_cast<std::int16_t>(v)};
}
constexpr TypedNumber kNotANumber{TypedNumberStatus::NotANumber, 0};
constexpr TypedNumber kOverflow{TypedNumberStatus::Overflow, 0};

struct Case {
  const char* line;
  TypedNumber expected;
};

TEST(NumberParse, acceptsTheUsualDecimalNotationAndRoundsHalvesAwayFromZero) {
  // Rounding comes after the exponent is applied and before the range is judged: 25E-1 is 2.5 and
  // gives 3, while -32768.49 rounds to -32768 and still fits.
  const Case cases[] = {
      {"", valid(0)},
      {"   ", valid(0)},
      {"0", valid(0)},
      {"5", valid(5)},
      {"  5  ", valid(5)},
      {"+5", valid(5)},
      {"-3", valid(-3)},
      {"3.5", valid(4)},
      {"-3.5", valid(-4)},
      {"2.5", valid(3)},
      {"0.5", valid(1)},
      {"-0.5", valid(-1)},
      {"0.49", valid(0)},
      {"-0.4", valid(0)},
      {".5", valid(1)},
      {"5.", valid(5)},
      {"007", valid(7)},
      {"1e3", valid(1000)},
      {"1E3", valid(1000)},
      {"1d3", valid(1000)},
      {"1D+3", valid(1000)},
      {"25E-1", valid(3)},
      {"12345e-4", valid(1)},
      {"32767", valid(32767)},
      {"-32768", valid(-32768)},
      {"32767.49", valid(32767)},
      {"-32768.49", valid(-32768)},
      {"0e99999999", valid(0)},
      {"1e-99999", valid(0)},
      {"0.000001e4", valid(0)},
      {"3.27674e4", valid(32767)},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(parseTypedNumber(c.line), c.expected) << '"' << c.line << '"';
  }
}

TEST(NumberParse, anythingElseIsNotANumber) {
  const char* const lines[] = {"7x",    "x7",  ".",   "+",   "-",    "- 5",  "1 2",
                               "1.2.3", "1e",  "1e+", "e5",  "1.5f", "0x10", "$10",
                               "--1",   "1,5", "5-",  "Inf", "nan",  "1e 5"};
  for (const char* line : lines) {
    EXPECT_EQ(parseTypedNumber(line), kNotANumber) << '"' << line << '"';
  }
  EXPECT_EQ(parseTypedNumber(std::string(256, '1')), kNotANumber);  // longer than a line
}

TEST(NumberParse, numbersThatDoNotRoundIntoSixteenBitsOverflow) {
  // Halves round away from zero here too: 3.27675e4 is 32767.5, which becomes 32768, one more than
  // int16_t holds.
  const char* const lines[] = {
      "32768",      "-32769", "32767.5", "-32768.5", "1e5", "99999999999999999999",
      "1e99999999", "-1D40",  "100000",  "3.27675e4"};
  for (const char* line : lines) {
    EXPECT_EQ(parseTypedNumber(line), kOverflow) << '"' << line << '"';
  }
  // A full line of digits is a number, just far too large.
  EXPECT_EQ(parseTypedNumber(std::string(255, '9')), kOverflow);
  // At 253 characters this still fits a line, and the tiny value rounds to 0.
  EXPECT_EQ(parseTypedNumber("0." + std::string(250, '0') + "1"), valid(0));
}

}  // namespace
