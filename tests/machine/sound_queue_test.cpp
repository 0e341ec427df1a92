/*
 * Pushes tone entries into a queue of fixed size and checks what comes out, in what order and
 * under which number. A push returns the entry's sequence number, or 0 when the queue is full, and
 * pop hands entries on in that order. A flush only marks how far entries are dropped: pop later
 * discards them, so their places stay taken until the consumer has looked.
 */
#include "machine/sound/sound_queue.h"

#include <gtest/gtest.h>

namespace {

using machine::SoundEntry;
using machine::SoundQueue;

TEST(SoundQueue, numbersEntriesFromOneAndRefusesTheTwoHundredFiftySeventh) {
  SoundQueue queue;
  EXPECT_EQ(queue.lastPushed(), 0u);
  for (int i = 1; i <= SoundQueue::kCapacity; ++i) {
    ASSERT_EQ(queue.push(440, 1), static_cast<std::uint32_t>(i));
  }
  EXPECT_FALSE(queue.hasSpace());
  // A refused push uses up no number: lastPushed stays at 256, and the next push that succeeds,
  // after one pop, gets 257.
  EXPECT_EQ(queue.push(440, 1), 0u);
  EXPECT_EQ(queue.pendingCount(), SoundQueue::kCapacity);
  EXPECT_EQ(queue.lastPushed(), 256u);

  SoundEntry entry;
  ASSERT_TRUE(queue.pop(entry));
  EXPECT_EQ(entry.sequence, 1u);
  EXPECT_TRUE(queue.hasSpace());
  EXPECT_EQ(queue.push(880, 2), 257u);
}

TEST(SoundQueue, popsInOrderAcrossManyTurnsOfTheRing) {
  SoundQueue queue;
  SoundEntry entry;
  std::uint32_t expected = 1;
  // 40 rounds of 100 entries put 4000 through 256 places, so the positions wrap some 15 times, at
  // a different point of a round as they go.
  for (int round = 0; round < 40; ++round) {
    for (int i = 0; i < 100; ++i) {
      ASSERT_NE(queue.push(static_cast<std::uint16_t>(100 + i), static_cast<std::uint16_t>(i)), 0u);
    }
    for (int i = 0; i < 100; ++i) {
      ASSERT_TRUE(queue.pop(entry));
      EXPECT_EQ(entry.sequence, expected++);
      EXPECT_EQ(entry.frequencyHz, 100 + i);
      EXPECT_EQ(entry.durationUnits, i);
    }
  }
  EXPECT_FALSE(queue.pop(entry));
  EXPECT_EQ(queue.pendingCount(), 0);
}

TEST(SoundQueue, pendingUnitsSumsWhatIsStillToSound) {
  SoundQueue queue;
  queue.push(440, 63);
  queue.push(0, 9);
  queue.push(880, 65535);
  EXPECT_EQ(queue.pendingUnits(), 63u + 9u + 65535u);
  SoundEntry entry;
  queue.pop(entry);
  EXPECT_EQ(queue.pendingUnits(), 9u + 65535u);
  EXPECT_EQ(queue.pendingCount(), 2);
}

TEST(SoundQueue, aFlushDropsEverythingPushedBeforeItButNotAfter) {
  SoundQueue queue;
  for (int i = 0; i < 5; ++i) queue.push(440, 10);
  SoundEntry entry;
  queue.pop(entry);  // the first one is sounding
  queue.requestFlush();
  EXPECT_EQ(queue.flushedThrough(), 5u);
  EXPECT_EQ(queue.pendingUnits(), 0u);
  // Dropped entries still count until the consumer has taken them out.
  EXPECT_EQ(queue.pendingCount(), 4);

  queue.push(660, 7);
  EXPECT_EQ(queue.pendingUnits(), 7u);
  ASSERT_TRUE(queue.pop(entry));
  EXPECT_EQ(entry.sequence, 6u);
  EXPECT_EQ(entry.frequencyHz, 660);
  EXPECT_FALSE(queue.pop(entry));
  EXPECT_EQ(queue.pendingCount(), 0);
}

TEST(SoundQueue, aFlushOfAFullQueueMakesRoomOnceTheConsumerHasLooked) {
  SoundQueue queue;
  for (int i = 0; i < SoundQueue::kCapacity; ++i) queue.push(440, 1);
  queue.requestFlush();
  EXPECT_FALSE(queue.hasSpace());
  SoundEntry entry;
  // Pop finds nothing to return but still removes all 256 flushed entries, which is what frees the
  // space.
  EXPECT_FALSE(queue.pop(entry));
  EXPECT_TRUE(queue.hasSpace());
  EXPECT_EQ(queue.pendingCount(), 0);
}

}  // namespace
