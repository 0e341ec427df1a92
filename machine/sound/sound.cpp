#include "machine/sound/sound.h"

#include <algorithm>
#include <cmath>

#include "machine/sound/sound_queue.h"
#include "machine/sound/speaker.h"
#include "machine/system/fatal_error.h"
#include "machine/system/host.h"

namespace machine {

namespace {

constexpr std::uint16_t kToneOperation = 0x0001;
constexpr int kLowestFrequencyHz = 37;
constexpr int kHighestFrequencyHz = 32767;  // a 16-bit integer argument
constexpr float kDurationLimitTicks = 65536.0f;
constexpr int kMaxUnits = 65535;
constexpr float kUnitsPerTick = 32.0f;

// Frames of the speaker's output to nanoseconds, rounded up so that a wait of that long has
// certainly seen them played.
std::int64_t framesToNs(std::int64_t frames, int frameRate) {
  return frameStartNs(frames, frameRate);
}

}  // namespace

// Feeds the entries of a music string to the queue, each waiting as a tone does.
class Sound::TunePlayer final : public TuneSink {
 public:
  explicit TunePlayer(Sound& sound) : sound_(sound) {}
  void entry(int frequencyHz, int durationUnits) override {
    sound_.queueEntry(frequencyHz, durationUnits);
  }
  void playMode(bool) override {}  // interpretTune has set the mode in the tune state

 private:
  Sound& sound_;
};

Sound::Sound(Host& host, SoundQueue& queue, Speaker& speaker)
    : host_(host), queue_(queue), speaker_(speaker) {}

void Sound::tone(int frequencyHz, float durationTicks) {
  if (frequencyHz < kLowestFrequencyHz || frequencyHz > kHighestFrequencyHz ||
      !(durationTicks >= 0.0f) || durationTicks >= kDurationLimitTicks) {
    illegalFunctionCall(ServiceGroup::Sound, kToneOperation);
  }
  if (durationTicks == 0.0f) {
    silence();
    return;
  }
  const float units = std::round(kUnitsPerTick * durationTicks);  // halves away from zero
  queueEntry(frequencyHz, std::min(kMaxUnits, static_cast<int>(units)));
}

void Sound::playTune(std::string_view music) {
  TunePlayer player(*this);
  interpretTune(music, tune_, player);
}

void Sound::silence() {
  queue_.requestFlush();
}

void Sound::ringBell() {
  tone(800, 4.0f);
}

void Sound::queueEntry(int frequencyHz, int durationUnits) {
  waitWhile([this] { return !queue_.hasSpace(); },
            [this] { return speaker_.framesUntilNextStart(); });
  const std::uint32_t sequence = queue_.push(static_cast<std::uint16_t>(frequencyHz),
                                             static_cast<std::uint16_t>(durationUnits));
  if (observer_ != nullptr) observer_->entryQueued(sequence, frequencyHz, durationUnits);
  if (tune_.background) return;
  // Foreground play returns once every earlier entry has finished and this one has started.
  // It is queued before that wait rather than after it, so that the speaker goes on from the
  // end of the entry before to this one without a gap, however late the game thread wakes.
  waitWhile([this, sequence] { return !speaker_.hasStarted(sequence); },
            [this, durationUnits] { return speaker_.framesUntilLastStarts(durationUnits); });
}

template <typename Busy, typename Estimate>
void Sound::waitWhile(Busy busy, Estimate estimateFrames) {
  if (!busy()) return;
  host_.present();
  // The first wait is the estimate itself, which is exact when the speaker runs only in these
  // waits (headless), even when it is 0: the speaker then takes the entry at once. Where an
  // audio thread runs the speaker the estimate can fall short; the waits after it are at least
  // a millisecond, so that waiting for the device's next buffer never turns into a spin.
  constexpr std::int64_t kRetryNs = 1000000;
  std::int64_t waitNs =
      framesToNs(std::max<std::int64_t>(0, estimateFrames()), speaker_.frameRate());
  for (;;) {
    host_.waitUntil(host_.nowNs() + waitNs, Wake::Deadline);
    if (!busy()) return;
    waitNs = std::max(
        kRetryNs, framesToNs(std::max<std::int64_t>(0, estimateFrames()), speaker_.frameRate()));
  }
}

}  // namespace machine
