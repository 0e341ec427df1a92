// Music strings and tones through the sound service on a headless host: each call works or
// raises the fatal error, which the program would end on. Every entry queued must be a note of
// the scale or its rest at a note length the strings can ask for, and a tone must be refused
// exactly when its arguments are outside their limits.

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>

#include "host/headless/headless_host.h"
#include "machine/services/services.h"
#include "machine/sound/tune.h"
#include "machine/system/fatal_error.h"
#include "tests/fuzz/fuzz_input.h"
#include "tests/support/headless_rig.h"

namespace {

class EntryCheck final : public machine::SoundObserver {
 public:
  EntryCheck() {
    for (int octave = 0; octave <= 6; ++octave) {
      for (int semitone = 0; semitone < 12; ++semitone) {
        noteFrequencies_[octave * 12 + semitone] = machine::noteFrequency(semitone, octave);
      }
    }
  }

  // Set around playTune: its entries come in pairs, a note and its rest.
  bool inTune = false;

  void entryQueued(std::uint32_t, int frequencyHz, int durationUnits) override {
    if (!inTune) return;  // a tone: checked by its caller
    if (!restDue_) {
      bool note = false;
      for (const int f : noteFrequencies_) note = note || f == frequencyHz;
      fuzz::require(note, "a tune queued a frequency outside the scale");
      soundingUnits_ = durationUnits;
      restDue_ = true;
      return;
    }
    fuzz::require(frequencyHz == 0, "a note was not followed by its rest");
    bool length = false;
    for (int l = 1; l <= 64; ++l) {
      const int units = machine::noteUnits(l);
      length = length || (soundingUnits_ == units * 7 / 8 && durationUnits == units / 8);
    }
    fuzz::require(length, "a note's parts match no note length");
    restDue_ = false;
  }
  bool restDue() const { return restDue_; }

 private:
  std::array<int, 7 * 12> noteFrequencies_{};
  bool restDue_ = false;
  int soundingUnits_ = 0;
};

// A duration in ticks: small values, the limits, or any single-precision bit pattern
// (infinities and NaNs included).
float durationTicks(fuzz::FuzzInput& input) {
  const std::uint8_t selector = input.byte();
  if (selector < 0x80) return static_cast<float>(selector) / 8.0f;
  if (selector < 0xC0) {
    constexpr float kEdges[] = {0.0f,     -0.0f,    65535.0f,  65535.99f,  65536.0f, -1.0f,
                                2047.98f, 2047.99f, 0.015625f, 0.0156249f, 1e30f,    -1e-30f};
    return kEdges[selector % (sizeof kEdges / sizeof kEdges[0])];
  }
  std::uint32_t bits = 0;
  for (int i = 0; i < 4; ++i) bits = bits << 8 | input.byte();
  return std::bit_cast<float>(bits);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::FuzzInput input(data, size);
  testing_support::HeadlessRig rig;
  EntryCheck check;
  rig.io->sound.setObserver(&check);

  while (!input.empty()) {
    try {
      if (input.byte() % 4 == 0) {
        const int frequency = input.integer();
        const float ticks = durationTicks(input);
        const bool allowed =
            frequency >= 37 && frequency <= 32767 && ticks >= 0.0f && ticks < 65536.0f;
        try {
          rig.io->sound.tone(frequency, ticks);
        } catch (const machine::FatalError&) {
          fuzz::require(!allowed, "tone refused arguments within its limits");
          throw;
        }
        fuzz::require(allowed, "tone took arguments outside its limits");
      } else {
        check.inTune = true;
        rig.io->sound.playTune(input.text());
        check.inTune = false;
        fuzz::require(!check.restDue(), "a tune ended between a note and its rest");
      }
    } catch (const machine::FatalError& error) {
      fuzz::require(std::string_view(error.message()) == machine::kIllegalFunctionCall,
                    "a sound call failed with another message");
      break;  // the program ends at its first fatal error
    }
    const machine::TuneState& tune = rig.io->sound.tuneState();
    fuzz::require(
        tune.octave >= 0 && tune.octave <= 6 && tune.noteLength >= 1 && tune.noteLength <= 64,
        "the tune state left its ranges");
  }
  // Whatever was queued plays out by the clock: at most 256 entries of 65535 units.
  rig.host.advanceTo(rig.host.nowNs() + 30'000'000'000'000LL);
  fuzz::require(rig.io->speaker().idle(), "the queue did not drain");
  rig.io->sound.setObserver(nullptr);
  return 0;
}
