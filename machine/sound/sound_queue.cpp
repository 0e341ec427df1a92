#include "machine/sound/sound_queue.h"

namespace machine {

// The entry at index i carries sequence i + 1, so the write index is also the sequence of the
// last entry pushed.
std::uint32_t SoundQueue::push(std::uint16_t frequencyHz, std::uint16_t durationUnits) {
  const std::uint32_t write = writeIndex_.load(std::memory_order_relaxed);
  const std::uint32_t read = readIndex_.load(std::memory_order_acquire);
  if (write - read >= static_cast<std::uint32_t>(kCapacity)) return 0;
  const std::uint32_t sequence = write + 1;
  slots_[write % kCapacity] = SoundEntry{frequencyHz, durationUnits, sequence};
  writeIndex_.store(write + 1, std::memory_order_release);
  return sequence;
}

void SoundQueue::requestFlush() {
  flushThrough_.store(writeIndex_.load(std::memory_order_relaxed), std::memory_order_release);
}

bool SoundQueue::hasSpace() const {
  const std::uint32_t write = writeIndex_.load(std::memory_order_acquire);
  const std::uint32_t read = readIndex_.load(std::memory_order_acquire);
  return write - read < static_cast<std::uint32_t>(kCapacity);
}

std::uint32_t SoundQueue::lastPushed() const {
  return writeIndex_.load(std::memory_order_acquire);
}

bool SoundQueue::pop(SoundEntry& entry) {
  // The flush mark is read before the write index: every entry it covers has been published
  // by then, so skipping up to it never runs past what was written.
  const std::uint32_t flushed = flushThrough_.load(std::memory_order_acquire);
  const std::uint32_t write = writeIndex_.load(std::memory_order_acquire);
  std::uint32_t read = readIndex_.load(std::memory_order_relaxed);
  // Indices wrap after 2^32; their signed difference keeps the order across the wrap.
  if (static_cast<std::int32_t>(flushed - read) > 0) read = flushed;  // drop what it covers
  if (read == write) {
    readIndex_.store(read, std::memory_order_release);
    return false;
  }
  entry = slots_[read % kCapacity];
  readIndex_.store(read + 1, std::memory_order_release);
  return true;
}

std::uint32_t SoundQueue::flushedThrough() const {
  return flushThrough_.load(std::memory_order_acquire);
}

int SoundQueue::pendingCount() const {
  const std::uint32_t read = readIndex_.load(std::memory_order_acquire);
  const std::uint32_t write = writeIndex_.load(std::memory_order_acquire);
  return static_cast<int>(write - read);
}

std::uint64_t SoundQueue::pendingUnits() const {
  std::uint32_t read = readIndex_.load(std::memory_order_acquire);
  const std::uint32_t write = writeIndex_.load(std::memory_order_relaxed);
  const std::uint32_t flushed = flushThrough_.load(std::memory_order_relaxed);
  if (static_cast<std::int32_t>(flushed - read) > 0) read = flushed;  // dropped: never sound
  std::uint64_t units = 0;
  for (std::uint32_t i = read; i != write; ++i) units += slots_[i % kCapacity].durationUnits;
  return units;
}

}  // namespace machine
