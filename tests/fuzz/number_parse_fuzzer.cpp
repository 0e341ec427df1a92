// The rules of a typed number, against a second reading of them: the line is checked for the
// notation on its own, and a number's value comes from the C library's own conversion.

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "machine/keyboard/number_parse.h"
#include "tests/fuzz/fuzz_input.h"

namespace {

using machine::TypedNumber;
using machine::TypedNumberStatus;

bool isDigit(char c) {
  return c >= '0' && c <= '9';
}

TypedNumber expectedNumber(std::string_view line) {
  constexpr TypedNumber kNotANumber{TypedNumberStatus::NotANumber, 0};
  constexpr TypedNumber kOverflow{TypedNumberStatus::Overflow, 0};
  if (line.size() > 255) return kNotANumber;  // more than the input line can hold
  const std::size_t first = line.find_first_not_of(' ');
  if (first == std::string_view::npos) return TypedNumber{};  // empty or blank: 0
  const std::string_view text = line.substr(first, line.find_last_not_of(' ') + 1 - first);

  // sign? (digits with at most one point, at least one digit) ([EeDd] sign? digits)?
  std::string number;
  std::size_t i = 0;
  if (text[i] == '+' || text[i] == '-') number += text[i++];
  int digits = 0;
  bool point = false;
  for (; i < text.size(); ++i) {
    if (isDigit(text[i])) {
      ++digits;
    } else if (text[i] == '.' && !point) {
      point = true;
    } else {
      break;
    }
    number += text[i];
  }
  if (digits == 0) return kNotANumber;
  if (i < text.size() && std::string_view("EeDd").find(text[i]) != std::string_view::npos) {
    number += 'e';
    ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) number += text[i++];
    const std::size_t exponentStart = i;
    while (i < text.size() && isDigit(text[i])) number += text[i++];
    if (i == exponentStart) return kNotANumber;
  }
  if (i != text.size()) return kNotANumber;

  const double value = std::strtod(number.c_str(), nullptr);
  if (std::isinf(value)) return kOverflow;
  const double rounded = std::round(value);  // halves away from zero
  if (rounded < -32768.0 || rounded > 32767.0) return kOverflow;
  return TypedNumber{TypedNumberStatus::Valid, static_cast<std::int16_t>(rounded)};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view line(reinterpret_cast<const char*>(data), size);
  const TypedNumber got = machine::parseTypedNumber(line);
  const TypedNumber expected = expectedNumber(line);
  if (!(got == expected)) {
    std::fprintf(stderr, "line \"%.*s\": status %d value %d, expected status %d value %d\n",
                 static_cast<int>(size), reinterpret_cast<const char*>(data),
                 static_cast<int>(got.status), got.value, static_cast<int>(expected.status),
                 expected.value);
    fuzz::fail("parseTypedNumber differs from the notation read independently");
  }
  return 0;
}
