/*
 * Pins the generator's 24-bit congruence, its scaling to a float below one, and the way a seed
 * changes the state. Each test builds its own generators, so a known start state of 5 holds at the
 * beginning. Since a seed leaves the low byte alone, draws made before it still influence what
 * follows.
 */
#include "machine/system/random_generator.h"

#include <gtest/gtest.h>

namespace {

using machine::RandomGenerator;

constexpr float kScale = 1.0f / 16777216.0f;

TEST(RandomGenerator, seedZeroAtTheStartGivesTheKnownSequence) {
  RandomGenerator generator;
  EXPECT_EQ(generator.state(), 5u);
  generator.seed(0);
  EXPECT_EQ(generator.state(), 5u);
  // From state 5: 214013 * 5 + 1744579 = 2814644, which is below 2^24, so nothing wraps.
  EXPECT_EQ(generator.next(), 2814644 * kScale);
  EXPECT_EQ(generator.next(), 2987687 * kScale);
  EXPECT_EQ(generator.state(), 2987687u);
}

TEST(RandomGenerator, followsTheCongruenceForManyDrawsAndStaysBelowOne) {
  RandomGenerator generator;
  std::uint64_t s = 5;
  for (int i = 0; i < 100000; ++i) {
    s = (214013 * s + 1744579) % (1u << 24);
    const float r = generator.next();
    ASSERT_EQ(r, static_cast<float>(static_cast<double>(s) / 16777216.0)) << "draw " << i;
    ASSERT_LT(r, 1.0f);
  }
}

TEST(RandomGenerator, aSeedReplacesTheUpperSixteenBitsAndKeepsTheLowEight) {
  struct Case {
    std::uint32_t before;
    std::int16_t seed;
    std::uint32_t after;
  };
  const Case cases[] = {
      {0x000005, 0, 0x000005},  {0xABCDEF, 0, 0x0000EF},      {0xABCDEF, 1, 0x0001EF},
      {0x000005, -1, 0xFFFF05}, {0x123456, -32768, 0x800056}, {0x123456, 32767, 0x7FFF56},
  };
  for (const Case& c : cases) {
    // The low byte runs through all 256 values before it repeats, because the multiplier is 1 mod
    // 4 and the increment is odd, so the loop below ends.
    RandomGenerator generator;
    // Reach `before` by seeding its upper bits over a generator whose low byte matches.
    while ((generator.state() & 0xFF) != (c.before & 0xFF)) generator.next();
    generator.seed(static_cast<std::int16_t>(c.before >> 8));
    ASSERT_EQ(generator.state(), c.before);
    generator.seed(c.seed);
    EXPECT_EQ(generator.state(), c.after) << std::hex << c.before << " seed " << c.seed;
  }
}

TEST(RandomGenerator, theSameSeedGivesADifferentSequenceWhenTheLowBitsDiffer) {
  RandomGenerator first;
  first.seed(0);
  const float firstDraw = first.next();
  RandomGenerator later;
  later.next();  // the low byte is no longer 5
  later.seed(0);
  // One draw left 2814644, whose low byte is 0xB4, so the seeded state is 0xB4.
  EXPECT_NE(later.state(), 5u);
  EXPECT_NE(later.next(), firstDraw);
}

}  // namespace
