/*
 * Time here is a counter, nowNs_, which only advanceTo moves, and never backwards; the time of day
 * and the speaker's frame count are derived from it. A wait either jumps the counter to its
 * deadline or hands control to the driver until a key arrives. The machine's parts are null before
 * connect and after disconnect, so the methods that use them check first.
 */
#include "host/headless/headless_host.h"

#include <algorithm>

#include "machine/screen/screen.h"

namespace host {

namespace {

constexpr std::int64_t kNsPerHundredth = 10000000;
constexpr std::int64_t kNsPerDay = 24LL * 3600 * machine::kNsPerSecond;

// Clears the waiting flag however the driver leaves.
class WaitingForKey {
 public:
  explicit WaitingForKey(bool& flag) : flag_(flag) { flag_ = true; }
  ~WaitingForKey() { flag_ = false; }
  WaitingForKey(const WaitingForKey&) = delete;
  WaitingForKey& operator=(const WaitingForKey&) = delete;

 private:
  bool& flag_;
};

}  // namespace

void HeadlessHost::connect(machine::KeyboardBuffer& keys, machine::Speaker& speaker,
                           const machine::Screen& screen) {
  keys_ = &keys;
  speaker_ = &speaker;
  screen_ = &screen;
  speaker.setFrameRate(kSpeakerFrameRate);
  // The clock may have run before connecting: at 2 s the count starts at 96000, so the first drain
  // does not play that earlier time.
  speakerFrames_ = machine::framesElapsed(nowNs_, kSpeakerFrameRate);
}

void HeadlessHost::disconnect() {
  keys_ = nullptr;
  speaker_ = nullptr;
  screen_ = nullptr;
}

machine::TimeOfDay HeadlessHost::timeOfDay() {
  std::int64_t ns = (timeOfDayBaseNs_ + nowNs_) % kNsPerDay;
  // The remainder keeps the sign of the sum, so a negative one is lifted back into the day.
  if (ns < 0) ns += kNsPerDay;
  const std::int64_t hundredths = ns / kNsPerHundredth;
  // An hour is 360000 hundredths and a minute 6000: 4523456 gives 12:33:54.56.
  return machine::TimeOfDay{
      static_cast<int>(hundredths / 360000), static_cast<int>(hundredths / 6000 % 60),
      static_cast<int>(hundredths / 100 % 60), static_cast<int>(hundredths % 100)};
}

void HeadlessHost::setTimeOfDay(machine::TimeOfDay time) {
  const std::int64_t hundredths =
      ((time.hours * 60LL + time.minutes) * 60 + time.seconds) * 100 + time.hundredths;
  // Stored relative to clock zero, so that adding nowNs_ in timeOfDay gives back the time set; the
  // base may be negative.
  timeOfDayBaseNs_ = hundredths * kNsPerHundredth - nowNs_;
}

bool HeadlessHost::pushKey(machine::Key key) {
  return keys_ != nullptr && keys_->push(key);
}

void HeadlessHost::advanceTo(std::int64_t ns) {
  nowNs_ = std::max(nowNs_, ns);
  if (speaker_ == nullptr) return;
  // The headless speaker only keeps time.
  const std::int64_t target = machine::framesElapsed(nowNs_, kSpeakerFrameRate);
  // Taking the difference of two totals, not converting each step, keeps fractions of a frame from
  // being lost over many small advances.
  speaker_->drain(std::max<std::int64_t>(target - speakerFrames_, 0));
  speakerFrames_ = std::max(speakerFrames_, target);
}

void HeadlessHost::present() {
  if (screen_ == nullptr || screen_->revision() == lastRevision_) return;
  lastRevision_ = screen_->revision();
  ++presents_;
}

void HeadlessHost::waitUntil(std::int64_t deadlineNs, machine::Wake wake) {
  const bool keyWaiting = keys_ != nullptr && !keys_->empty();
  // For other kinds of wake a waiting key is ignored and the clock still goes to the deadline.
  if (wake == machine::Wake::Key && keyWaiting) return;
  if (deadlineNs == machine::kNoDeadline) {
    // A wait for a key: only the driver can end it, with a key or with time passing.
    while (keys_ == nullptr || keys_->empty()) {
      if (driver_ == nullptr) throw HeadlessStall{};
      const std::int64_t before = nowNs_;
      {
        WaitingForKey waiting(waitingForKey_);
        driver_->atKeyWait(*this);
      }
      // Without this check a driver that does nothing would keep the loop spinning forever; if
      // only time passed, it is asked again.
      if ((keys_ == nullptr || keys_->empty()) && nowNs_ == before) throw HeadlessStall{};
    }
    return;
  }
  advanceTo(deadlineNs);
  if (driver_ != nullptr) driver_->afterTimePassed(*this);
}

void HeadlessHost::atMainLoopHead() {
  if (driver_ != nullptr) driver_->atMainLoopHead(*this);
}

}  // namespace host
