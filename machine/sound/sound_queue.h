#pragma once
// The sound queue: 256 pending entries, each a frequency (0 for silence) and a duration in
// units of 1/582.6 s. One producer (the game thread, through the sound service) and one
// consumer (the Speaker: the audio thread of the SDL host, or the game thread in the headless
// host). The counts and positions change as one atomic step; nothing locks or allocates.

#include <array>
#include <atomic>
#include <cstdint>

namespace machine {

struct SoundEntry {
  std::uint16_t frequencyHz = 0;  // 0: silence
  std::uint16_t durationUnits = 0;
  std::uint32_t sequence = 0;  // 1, 2, 3, ... in the order queued, set by push
};

class SoundQueue {
 public:
  static constexpr int kCapacity = 256;

  // Producer: appends an entry and returns its sequence number, or 0 when the queue is full.
  std::uint32_t push(std::uint16_t frequencyHz, std::uint16_t durationUnits);
  // Producer: every entry pushed so far is to be dropped, the sounding one silenced.
  void requestFlush();
  // Producer (or any thread, as a snapshot): whether push would succeed now.
  bool hasSpace() const;
  // Sequence number of the last entry pushed (0 before the first).
  std::uint32_t lastPushed() const;

  // Consumer: takes the oldest entry not covered by a flush; false when none is pending.
  bool pop(SoundEntry& entry);
  // Consumer: the sequence number up to which (inclusive) entries are to be dropped.
  std::uint32_t flushedThrough() const;

  // Any thread, snapshot: entries pushed and not yet taken (dropped ones included until the
  // consumer has taken them out).
  int pendingCount() const;
  // Producer: sum of the durations of the pending entries, in units (an estimate while the
  // consumer is taking entries concurrently).
  std::uint64_t pendingUnits() const;

 private:
  std::array<SoundEntry, kCapacity> slots_{};
  alignas(64) std::atomic<std::uint32_t> writeIndex_{0};  // entries pushed
  alignas(64) std::atomic<std::uint32_t> readIndex_{0};   // entries taken
  alignas(64) std::atomic<std::uint32_t> flushThrough_{0};
};

}  // namespace machine
