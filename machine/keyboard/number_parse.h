#pragma once
// The rules by which a typed line becomes a 16-bit number: pure, used by readNumber.

#include <cstdint>
#include <string_view>

namespace machine {

enum class TypedNumberStatus : std::uint8_t {
  Valid,       // `value` holds the number
  NotANumber,  // "?Redo from start"
  Overflow,    // a number, but it does not round into -32768..32767
};

struct TypedNumber {
  TypedNumberStatus status = TypedNumberStatus::Valid;
  std::int16_t value = 0;
  friend bool operator==(const TypedNumber&, const TypedNumber&) = default;
};

// Blanks, an optional sign, digits with an optional decimal point (at least one digit), an
// optional exponent (E or D, either case, optional sign, at least one digit), blanks. An empty
// or all-blank line is 0; a line longer than 255 characters is not a number. The value is
// rounded to a whole number, halves away from zero.
// Called by the keyboard service on the game thread; does not allocate.
TypedNumber parseTypedNumber(std::string_view line);

}  // namespace machine
