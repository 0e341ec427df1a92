/*
 * Checks the two-way mapping between code page 437 and Unicode, and the UTF-8 encoder and decoder
 * beside it. A few codes are pinned by hand, then a walk over the codes catches duplicates and
 * entries that do not map back.
 */
#include "machine/screen/code_page_437.h"

#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>

namespace {

using machine::codeForUnicode;
using machine::encodeUtf8;
using machine::unicodeForCode;

TEST(CodePage437, showsTheGameGlyphsAsTheirUnicodeCharacters) {
  EXPECT_EQ(unicodeForCode(0), U' ');
  EXPECT_EQ(unicodeForCode(1), U'\u263A');
  EXPECT_EQ(unicodeForCode(14), U'\u266B');
  EXPECT_EQ(unicodeForCode(24), U'\u2191');
  EXPECT_EQ(unicodeForCode(25), U'\u2193');
  EXPECT_EQ(unicodeForCode(26), U'\u2192');
  EXPECT_EQ(unicodeForCode(27), U'\u2190');
  EXPECT_EQ(unicodeForCode('A'), U'A');
  EXPECT_EQ(unicodeForCode(219), U'\u2588');
}

// Code 0 is left out because it shows a space, as code 32 does, and a space can map back to only
// one of them.
TEST(CodePage437, everyCodeFromOneUpShowsADifferentCharacterAndMapsBack) {
  std::set<char32_t> seen;
  for (int code = 1; code < 256; ++code) {
    const char32_t c = unicodeForCode(static_cast<std::uint8_t>(code));
    EXPECT_TRUE(seen.insert(c).second) << "code " << code;
    // Stops the test before an empty optional is dereferenced.
    ASSERT_TRUE(codeForUnicode(c).has_value()) << "code " << code;
    EXPECT_EQ(*codeForUnicode(c), code);
  }
  EXPECT_FALSE(codeForUnicode(U'\u20AC').has_value());  // the euro sign is not in the set
}

TEST(CodePage437, encodesUtf8InOneToFourBytes) {
  char out[4];
  struct Case {
    char32_t c;
    std::string utf8;
  };
  for (const Case& k : {Case{U'A', "A"}, Case{U'\u00E9', "\xC3\xA9"},
                        Case{U'\u263A', "\xE2\x98\xBA"}, Case{U'\U0001F600', "\xF0\x9F\x98\x80"}}) {
    // The returned length bounds the string, since out is not cleared between cases.
    const int n = encodeUtf8(k.c, out);
    EXPECT_EQ(std::string(out, n), k.utf8);
  }
}

}  // namespace

namespace {

TEST(CodePage437, decodesUtf8AndRefusesMalformedOverlongAndSurrogateForms) {
  struct Case {
    std::string bytes;
    std::optional<char32_t> character;
    std::size_t taken;
  };
  // Decoded without checks, C0 81 would give U+0001, which fits in one byte, and ED A0 80 would
  // give U+D800.
  for (const Case& k :
       {Case{"A!", U'A', 1}, Case{"\xC3\xA9x", U'\u00E9', 2}, Case{"\xE2\x98\xBA", U'\u263A', 3},
        Case{"\xF0\x9F\x98\x80", U'\U0001F600', 4}, Case{"\xC0\x81", std::nullopt, 0},  // overlong
        Case{"\xED\xA0\x80", std::nullopt, 0},  // a surrogate
        Case{"\xE2\x98", std::nullopt, 0},      // cut short
        Case{"\x80", std::nullopt, 0}, Case{"\xFF", std::nullopt, 0}}) {
    std::string_view text = k.bytes;
    EXPECT_EQ(machine::decodeUtf8(text), k.character) << k.bytes;
    // The decoder drops what it read from the front of text: three bytes with one left means two
    // taken. A refusal must take none.
    EXPECT_EQ(k.bytes.size() - text.size(), k.taken) << k.bytes;
  }
}

}  // namespace
