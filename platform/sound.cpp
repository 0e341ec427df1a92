#include "platform/sound.h"

#include <algorithm>
#include <cmath>

#include "platform/fatal_error.h"
#include "platform/host.h"
#include "platform/sound_queue.h"
#include "platform/speaker.h"

namespace platform {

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
  constexpr std::int64_t kNsPerSecond = 1000000000;
  const std::int64_t whole = frames / frameRate;
  const std::int64_t part = frames % frameRate;
  return whole * kNsPerSecond + (part * kNsPerSecond + frameRate - 1) / frameRate;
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
  if (tune_.background) {
    waitWhile([this] { return !queue_.hasSpace(); },
              [this] { return speaker_.framesUntilNextStart(); });
  } else {
    // Every earlier entry must have finished; the last one may be handed over to the audio
    // device just before its end, so that the next one follows without a gap.
    waitWhile(
        [this] {
          return !speaker_.idle() && speaker_.framesUntilIdle() > speaker_.handOverFrames();
        },
        [this] { return speaker_.framesUntilIdle() - speaker_.handOverFrames(); });
  }
  const std::uint32_t sequence = queue_.push(static_cast<std::uint16_t>(frequencyHz),
                                             static_cast<std::uint16_t>(durationUnits));
  if (observer_ != nullptr) observer_->entryQueued(sequence, frequencyHz, durationUnits);
}

template <typename Busy, typename Estimate>
void Sound::waitWhile(Busy busy, Estimate estimateFrames) {
  if (!busy()) return;
  host_.present();
  do {
    const std::int64_t frames = std::max<std::int64_t>(1, estimateFrames());
    host_.waitUntil(host_.nowNs() + framesToNs(frames, speaker_.frameRate()), Wake::Deadline);
  } while (busy());
}

}  // namespace platform
