#pragma once
// Test helpers over the headless host: a driver that types scripted keys whenever the program
// waits for one, and a log of every sound entry queued and started.

#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

#include "host/headless/headless_host.h"
#include "machine/keyboard/keyboard_buffer.h"
#include "machine/keyboard/scan_codes.h"
#include "machine/screen/screen.h"
#include "machine/services/services.h"
#include "machine/sound/sound.h"
#include "machine/sound/speaker.h"

namespace testing_support {

inline machine::Key characterKey(char c) {
  const auto code = static_cast<std::uint8_t>(c);
  return machine::Key{code, machine::scan::forCharacter(code)};
}
inline machine::Key extendedKey(std::uint8_t scanCode) {
  return machine::Key{0, scanCode};
}

inline const machine::Key kEnterKey{13, machine::scan::kEnter};
inline const machine::Key kEscKey{27, machine::scan::kEsc};
inline const machine::Key kBackspaceKey{8, machine::scan::kBackspace};
inline const machine::Key kLeftKey{0, machine::scan::kLeft};
inline const machine::Key kRightKey{0, machine::scan::kRight};

// Gives one key at each key wait, in order, and notes where the text cursor stood; with no
// keys left it gives none, so the host reports a stall.
class KeyScript final : public host::HeadlessDriver {
 public:
  explicit KeyScript(host::HeadlessHost& host) { host.setDriver(this); }

  KeyScript& type(std::string_view text) {
    for (char c : text) keys_.push_back(characterKey(c));
    return *this;
  }
  KeyScript& press(machine::Key key) {
    keys_.push_back(key);
    return *this;
  }
  bool finished() const { return next_ == keys_.size(); }

  void atMainLoopHead(host::HeadlessHost&) override { ++mainLoopHeads; }
  void atKeyWait(host::HeadlessHost& host) override {
    cursorAtWait.emplace_back(host.screen()->cursorRow(), host.screen()->cursorColumn());
    if (next_ < keys_.size()) host.pushKey(keys_[next_++]);
  }
  void afterTimePassed(host::HeadlessHost&) override { ++timePassed; }

  std::vector<std::pair<int, int>> cursorAtWait;  // (row, column) at each key wait
  int mainLoopHeads = 0;
  int timePassed = 0;

 private:
  std::vector<machine::Key> keys_;
  std::size_t next_ = 0;
};

struct QueuedEntry {
  std::uint32_t sequence;
  int frequencyHz;
  int units;
  std::int64_t queuedNs;
  friend bool operator==(const QueuedEntry&, const QueuedEntry&) = default;
};

// Every entry queued (with the virtual time) and every start (with the speaker frame).
class SoundLog final : public machine::SoundObserver, public machine::SpeakerObserver {
 public:
  SoundLog(machine::Services& io, host::HeadlessHost& host) : host_(host) {
    io.sound.setObserver(this);
    io.speaker().setObserver(this);
  }
  void entryQueued(std::uint32_t sequence, int frequencyHz, int durationUnits) override {
    queued.push_back({sequence, frequencyHz, durationUnits, host_.nowNs()});
  }
  void entryStarted(std::uint32_t sequence, std::int64_t frame) override {
    started.emplace_back(sequence, frame);
  }

  std::vector<QueuedEntry> queued;
  std::vector<std::pair<std::uint32_t, std::int64_t>> started;  // (sequence, frame)

 private:
  host::HeadlessHost& host_;
};

// The speaker frame at which sound that began at frame 0 has played `units` units back to
// back at the headless rate: units / 582.6 s.
inline std::int64_t framesAfterUnits(std::int64_t units) {
  return units * host::HeadlessHost::kSpeakerFrameRate * 10 / 5826;
}
// The first virtual time at which the headless speaker has played `frames` frames.
inline std::int64_t nsAtFrame(std::int64_t frames) {
  constexpr std::int64_t rate = host::HeadlessHost::kSpeakerFrameRate;
  return (frames * 1000000000 + rate - 1) / rate;
}

}  // namespace testing_support
