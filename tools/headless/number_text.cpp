/*
 * Turns numbers into text with std::to_chars and plain digit arithmetic, which no locale can
 * change, and appends it to the caller's string.
 */
#include "tools/headless/number_text.h"

#include <charconv>
#include <cmath>

namespace tools {

void appendInteger(std::string& out, std::int64_t value) {
  char text[24];
  const auto result = std::to_chars(text, text + sizeof text, value);
  out.append(text, result.ptr);
}

void appendSingle(std::string& out, float value) {
  if (!std::isfinite(value)) {
    out += "null";  // JSON has no infinity or NaN; the game never makes them
    return;
  }
  char text[32];
  const auto result = std::to_chars(text, text + sizeof text, value, std::chars_format::general, 9);
  out.append(text, result.ptr);
}

void appendSeconds(std::string& out, std::int64_t nanoseconds) {
  if (nanoseconds < 0) {
    out += '-';
    nanoseconds = -nanoseconds;
  }
  appendInteger(out, nanoseconds / 1000000000);
  std::int64_t fraction = nanoseconds % 1000000000;
  if (fraction == 0) return;
  char digits[9];
  for (int i = 8; i >= 0; --i) {
    // Filling from the last digit keeps the leading zeros: 16666666 gives 016666666.
    digits[i] = static_cast<char>('0' + fraction % 10);
    fraction /= 10;
  }
  // The fraction is not zero here, so the loop meets a digit other than 0 and stops: 500000000
  // leaves 5.
  int length = 9;
  while (digits[length - 1] == '0') --length;
  out += '.';
  out.append(digits, length);
}

}  // namespace tools
