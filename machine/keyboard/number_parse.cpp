#include "machine/keyboard/number_parse.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <system_error>

namespace machine {

namespace {

constexpr TypedNumber kNotANumber{TypedNumberStatus::NotANumber, 0};
constexpr TypedNumber kOverflow{TypedNumberStatus::Overflow, 0};

bool isDigit(char c) {
  return c >= '0' && c <= '9';
}

// Exponents beyond this decide the outcome on their own (overflow or zero).
constexpr long kExponentLimit = 100000;

// The line editor holds at most this many characters; the conversion buffer is sized for it.
constexpr std::size_t kMaxLineLength = 255;

}  // namespace

TypedNumber parseTypedNumber(std::string_view line) {
  if (line.size() > kMaxLineLength) return kNotANumber;
  std::size_t pos = 0;
  const auto skipBlanks = [&] {
    while (pos < line.size() && line[pos] == ' ') ++pos;
  };
  skipBlanks();
  if (pos == line.size()) return TypedNumber{};

  bool negative = false;
  if (line[pos] == '+' || line[pos] == '-') negative = line[pos++] == '-';

  // The mantissa: digits with at most one decimal point, copied without leading zeros so that
  // the decimal magnitude can be judged before converting.
  const std::size_t mantissaStart = pos;
  int digits = 0;
  int integerDigits = 0;    // significant digits before the point
  int zerosAfterPoint = 0;  // leading zeros after the point before the first significant one
  bool seenPoint = false;
  bool seenSignificant = false;
  for (; pos < line.size(); ++pos) {
    const char c = line[pos];
    if (c == '.' && !seenPoint) {
      seenPoint = true;
    } else if (isDigit(c)) {
      ++digits;
      if (c != '0') seenSignificant = true;
      if (seenSignificant && !seenPoint) ++integerDigits;
      if (!seenSignificant && seenPoint) ++zerosAfterPoint;
    } else {
      break;
    }
  }
  if (digits == 0) return kNotANumber;
  const std::size_t mantissaEnd = pos;

  long exponent = 0;
  if (pos < line.size() &&
      (line[pos] == 'E' || line[pos] == 'e' || line[pos] == 'D' || line[pos] == 'd')) {
    ++pos;
    bool exponentNegative = false;
    if (pos < line.size() && (line[pos] == '+' || line[pos] == '-')) {
      exponentNegative = line[pos++] == '-';
    }
    if (pos == line.size() || !isDigit(line[pos])) return kNotANumber;
    for (; pos < line.size() && isDigit(line[pos]); ++pos) {
      if (exponent < kExponentLimit) exponent = exponent * 10 + (line[pos] - '0');
    }
    if (exponentNegative) exponent = -exponent;
  }
  skipBlanks();
  if (pos != line.size()) return kNotANumber;
  if (!seenSignificant) return TypedNumber{};  // all zeros, whatever the exponent

  // The value lies in [10^(magnitude - 1), 10^magnitude).
  const long magnitude = (integerDigits > 0 ? integerDigits : -zerosAfterPoint) + exponent;
  if (magnitude > 5) return kOverflow;       // 100000 or more
  if (magnitude < -1) return TypedNumber{};  // below 0.01: rounds to 0

  // Now the value is moderate; convert the text itself for correct rounding, with D made E.
  std::array<char, kMaxLineLength + 16> text{};  // mantissa, 'e', exponent
  std::size_t length = 0;
  for (std::size_t i = mantissaStart; i < mantissaEnd; ++i) text[length++] = line[i];
  text[length++] = 'e';
  const auto [end, error] =
      std::to_chars(text.data() + length, text.data() + text.size(), exponent);
  if (error != std::errc{}) return kOverflow;
  // The C library's conversion rounds correctly and exists everywhere, where floating-point
  // from_chars is missing from some C++ libraries; no locale is ever set, so the point is '.'.
  *end = '\0';
  char* parsedEnd = nullptr;
  const double value = std::strtod(text.data(), &parsedEnd);
  if (parsedEnd != end) return kOverflow;

  const double rounded = std::round(negative ? -value : value);  // halves away from zero
  if (rounded < -32768.0 || rounded > 32767.0) return kOverflow;
  return TypedNumber{TypedNumberStatus::Valid, static_cast<std::int16_t>(rounded)};
}

}  // namespace machine
