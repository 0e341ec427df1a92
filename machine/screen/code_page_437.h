#pragma once
// Code page 437, the display's character set, and Unicode: for the state output of the
// headless runner (code -> character) and for typed text in the SDL host (character -> code).

#include <cstdint>
#include <optional>
#include <string_view>

namespace machine {

// The Unicode character that code page 437 shows for `code` (1 gives U+263A, 24 U+2191).
// Code 0 shows nothing and gives U+0020.
char32_t unicodeForCode(std::uint8_t code);

// The code that shows `character`, if code page 437 has it.
std::optional<std::uint8_t> codeForUnicode(char32_t character);

// Writes the UTF-8 form of `character` into `out` (room for 4 bytes); returns the byte count.
int encodeUtf8(char32_t character, char* out);

// Takes one UTF-8 encoded character off the front of `text` (not empty); nullopt, taking
// nothing, when the bytes there are malformed, overlong or a surrogate.
std::optional<char32_t> decodeUtf8(std::string_view& text);

}  // namespace machine
