#pragma once
// The headless host: no window, a virtual clock that sleeping and pacing advance instead of
// waiting, the sound queue drained by that clock, a virtual time of day, keys put in by the
// caller. Deterministic: the same calls give the same results on every machine.

#include <cstdint>

#include "machine/keyboard/keyboard_buffer.h"
#include "machine/sound/speaker.h"
#include "machine/system/host.h"

namespace host {

class HeadlessHost;

// Drives a headless run (the script runner, tests). All calls on the game thread.
class HeadlessDriver {
 public:
  // At the head of every main-loop iteration.
  virtual void atMainLoopHead(HeadlessHost& host) = 0;
  // The program waits for a key and the buffer is empty: push keys, let time pass with
  // advanceTo, or throw (ProgramExit) to end the run. Returning with neither is an error.
  virtual void atKeyWait(HeadlessHost& host) = 0;
  // After every advance of the virtual clock.
  virtual void afterTimePassed(HeadlessHost& host) = 0;

 protected:
  ~HeadlessDriver() = default;
};

// Thrown when the program waits for a key, the buffer is empty and no driver gives one.
struct HeadlessStall {};

class HeadlessHost final : public machine::Host {
 public:
  static constexpr int kSpeakerFrameRate = 48000;

  HeadlessHost() = default;

  void setDriver(HeadlessDriver* driver) { driver_ = driver; }
  // The time of day at this moment of the virtual clock (default 12:00:00.00 at the start).
  void setTimeOfDay(machine::TimeOfDay time);
  // Puts one key into the buffer as a key press would (dropped when the buffer is full).
  bool pushKey(machine::Key key);
  // Lets virtual time pass up to `ns` (the clock stays if `ns` is not later) and plays the
  // sound queue up to the clock, always advancing the speaker, by no frames if need be.
  void advanceTo(std::int64_t ns);
  // True while the program waits for a key with the buffer empty.
  bool waitingForKey() const { return waitingForKey_; }
  // Number of presents that showed a changed picture.
  std::uint64_t presents() const { return presents_; }
  const machine::Screen* screen() const { return screen_; }
  machine::Speaker* speaker() const { return speaker_; }

  // Host
  void connect(machine::KeyboardBuffer& keys, machine::Speaker& speaker,
               const machine::Screen& screen) override;
  void disconnect() override;
  std::int64_t nowNs() override { return nowNs_; }
  machine::TimeOfDay timeOfDay() override;
  void present() override;
  void waitUntil(std::int64_t deadlineNs, machine::Wake wake) override;
  void atMainLoopHead() override;

 private:
  HeadlessDriver* driver_ = nullptr;
  machine::KeyboardBuffer* keys_ = nullptr;
  machine::Speaker* speaker_ = nullptr;
  const machine::Screen* screen_ = nullptr;
  std::int64_t nowNs_ = 0;
  std::int64_t timeOfDayBaseNs_ = 12LL * 3600 * 1000000000LL;  // time of day at nowNs_ == 0
  std::int64_t speakerFrames_ = 0;
  std::uint64_t presents_ = 0;
  std::uint64_t lastRevision_ = ~0ULL;
  bool waitingForKey_ = false;
};

}  // namespace host
