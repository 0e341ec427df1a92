// The code page 437 glyph table.

#include "machine/screen/glyphs.h"

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cstdint>
#include <map>
#include <string>

namespace {

using machine::glyphRow;

using Glyph = std::array<std::uint8_t, 8>;

// Collects the eight rows into an array, so that whole glyphs can be compared and used as map
// keys.
Glyph glyph(int code) {
  Glyph rows{};
  for (int row = 0; row < 8; ++row) rows[row] = glyphRow(static_cast<std::uint8_t>(code), row);
  return rows;
}

// Mirrors a row left to right: bit i moves to bit 7 - i, so 0x06 becomes 0x60.
std::uint8_t reversedBits(std::uint8_t bits) {
  std::uint8_t reversed = 0;
  for (int i = 0; i < 8; ++i) {
    if ((bits & (1 << i)) != 0) reversed |= static_cast<std::uint8_t>(0x80 >> i);
  }
  return reversed;
}

bool isBlank(const Glyph& g) {
  for (const std::uint8_t row : g) {
    if (row != 0) return false;
  }
  return true;
}

TEST(Glyphs, nullSpaceAndNoBreakSpaceAreBlank) {
  for (const int code : {0, 32, 255}) EXPECT_TRUE(isBlank(glyph(code))) << code;
}

TEST(Glyphs, everyOtherGlyphIsVisibleAndUnlikeAllOthers) {
  std::map<Glyph, int> seen;
  for (int code = 0; code < 256; ++code) {
    // The three blank codes would collide with each other in the map, so they are tested on their
    // own above.
    if (code == 0 || code == 32 || code == 255) continue;
    const Glyph g = glyph(code);
    EXPECT_FALSE(isBlank(g)) << "code " << code;
    // A failed emplace keeps the earlier entry, so where->second names the code that already has
    // this shape.
    const auto [where, inserted] = seen.emplace(g, code);
    EXPECT_TRUE(inserted) << "code " << code << " looks like code " << where->second;
  }
}

// Only the first seven rows of up and down are compared, mirrored about row 3; row 7 takes no
// part.
TEST(Glyphs, theArrowsPointTheirFourWays) {
  const Glyph up = glyph(24);
  const Glyph down = glyph(25);
  const Glyph right = glyph(26);
  const Glyph left = glyph(27);
  // Down is up turned upside down, left is right mirrored.
  for (int row = 0; row < 7; ++row) EXPECT_EQ(down[row], up[6 - row]) << row;
  for (int row = 0; row < 8; ++row) EXPECT_EQ(left[row], reversedBits(right[row])) << row;
  // The heads: up is narrowest at its top, right is narrowest at its right.
  EXPECT_LT(std::popcount(up[0]), std::popcount(up[2]));
  int rightmostColumn = 0;
  // Merging the rows gives every column the arrow uses. Bit 0 is the rightmost pixel, so the tip
  // must reach the edge of the cell.
  for (const std::uint8_t row : right) rightmostColumn |= row;
  EXPECT_EQ(rightmostColumn & 1, 1);
  // Row 3 is the shaft, which runs across the full width.
  EXPECT_EQ(std::popcount(right[3]), 8);
}

TEST(Glyphs, lettersAndDigitsLeaveTheBottomRowToDescenders) {
  // Lower case only: the capitals J and Q must keep row 7 clear like the rest.
  const std::string descenders = "gjpqy";
  std::string characters = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  for (const char c : characters) {
    const bool descends = descenders.find(c) != std::string::npos;
    // Works both ways: a descender must have pixels in row 7, and any other character must have
    // none.
    EXPECT_EQ(glyphRow(static_cast<std::uint8_t>(c), 7) != 0, descends) << c;
    // Seven rows high: capitals and digits reach the top row.
    if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) {
      EXPECT_NE(glyphRow(static_cast<std::uint8_t>(c), 0), 0) << c;
    }
  }
}

// The pixels on one edge of a glyph: 0 top, 1 bottom (rows), 2 left, 3 right (columns).
std::uint8_t edge(int code, int side) {
  // Rows come back as stored, with the leftmost pixel in bit 7. Columns are packed with the top
  // row in bit 7, so a single pixel in row 3 of a column gives 0x10. Two results compare
  // meaningfully only when both are rows or both are columns.
  const Glyph g = glyph(code);
  if (side == 0) return g[0];
  if (side == 1) return g[7];
  std::uint8_t bits = 0;
  const std::uint8_t mask = side == 2 ? 0x80 : 0x01;
  for (int row = 0; row < 8; ++row) {
    if ((g[row] & mask) != 0) bits |= static_cast<std::uint8_t>(0x80 >> row);
  }
  return bits;
}

TEST(Glyphs, boxDrawingPiecesJoinTheirNeighbours) {
  // Pairs that stand side by side (left, right) or one above the other (top, bottom) in a
  // frame, and must meet without a gap or a step.
  struct Join {
    // The order matters: first is the left or upper piece, second the right or lower one.
    int first, second;
    bool sideBySide;
  };
  const Join joins[] = {
      // ┌─┐ │ │ └─┘ ├┼┤ ┬ ┴
      {0xDA, 0xC4, true},
      {0xC4, 0xBF, true},
      {0xC0, 0xC4, true},
      {0xC4, 0xD9, true},
      {0xDA, 0xB3, false},
      {0xB3, 0xC0, false},
      {0xBF, 0xB3, false},
      {0xB3, 0xD9, false},
      {0xC3, 0xC5, true},
      {0xC5, 0xB4, true},
      {0xC2, 0xC5, false},
      {0xC5, 0xC1, false},
      // ╔═╗ ║ ║ ╚═╝ ╠╬╣ ╦ ╩
      {0xC9, 0xCD, true},
      {0xCD, 0xBB, true},
      {0xC8, 0xCD, true},
      {0xCD, 0xBC, true},
      {0xC9, 0xBA, false},
      {0xBA, 0xC8, false},
      {0xBB, 0xBA, false},
      {0xBA, 0xBC, false},
      {0xCC, 0xCE, true},
      {0xCE, 0xB9, true},
      {0xCB, 0xCE, false},
      {0xCE, 0xCA, false},
      // Mixed: ╒═╕ ╓─╖ ╞═╡ ╟─╢ ╤ ╥ ╧ ╨ ╪ ╫
      {0xD5, 0xCD, true},
      {0xCD, 0xB8, true},
      {0xD6, 0xC4, true},
      {0xC4, 0xB7, true},
      {0xC6, 0xD8, true},
      {0xD8, 0xB5, true},
      {0xC7, 0xD7, true},
      {0xD7, 0xB6, true},
      {0xD1, 0xB3, false},
      {0xD2, 0xBA, false},
      {0xB3, 0xCF, false},
      {0xBA, 0xD0, false},
      {0xD4, 0xCD, true},
      {0xD3, 0xC4, true},
      {0xCD, 0xBE, true},
      {0xC4, 0xBD, true},
  };
  for (const Join& join : joins) {
    // The edges that touch are the first piece's right and the second's left, or the first's
    // bottom and the second's top. For 0xDA beside 0xC4, side 3 of the corner is compared with
    // side 2 of the line.
    const int firstSide = join.sideBySide ? 3 : 1;
    const int secondSide = join.sideBySide ? 2 : 0;
    // Two blank edges would also be equal, so the first must have pixels for the match to mean a
    // join.
    EXPECT_NE(edge(join.first, firstSide), 0) << std::hex << join.first;
    EXPECT_EQ(edge(join.first, firstSide), edge(join.second, secondSide))
        << std::hex << join.first << " and " << join.second;
  }
}

// The full block has pixels in every row of the cell, so a zero for rows -1 and 8 can come only
// from the range check; row 7 shows the last valid row still answers.
TEST(Glyphs, rowsOutsideTheCellAreEmpty) {
  EXPECT_EQ(glyphRow(0xDB, -1), 0);
  EXPECT_EQ(glyphRow(0xDB, 8), 0);
  EXPECT_EQ(glyphRow(0xDB, 7), 0xFF);
}

}  // namespace
