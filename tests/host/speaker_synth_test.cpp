#include "host/output/speaker_synth.h"

#include "machine/sound/sound_queue.h"
#include "machine/sound/speaker.h"
#include "machine/sound/tune.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>
#include <string_view>
#include <utility>
#include <vector>

namespace host {
namespace {

constexpr int kRate = 48000;

struct ToneRun {
  int frequencyHz;
  int frames;
};

// Plays `runs` through a synth the way the audio callback does: device blocks of `block`
// frames, each filled by the runs that fall into it, so runs straddle block boundaries.
std::vector<float> play(const std::vector<ToneRun>& runs, int rate = kRate, int block = 480) {
  int total = 0;
  for (const ToneRun& r : runs) total += r.frames;
  std::vector<float> out(static_cast<std::size_t>((total + block - 1) / block * block));
  SpeakerSynth synth(rate);
  std::size_t next = 0;
  int leftInRun = runs.empty() ? 0 : runs[0].frames;
  for (std::size_t at = 0; at < out.size(); at += block) {
    synth.beginBlock(std::span<float>(out).subspan(at, block));
    int room = block;
    while (room > 0 && next < runs.size()) {
      const int n = std::min(room, leftInRun);
      synth.run(runs[next].frequencyHz, n);
      room -= n;
      leftInRun -= n;
      if (leftInRun == 0 && ++next < runs.size()) leftInRun = runs[next].frames;
    }
    synth.finishBlock();
  }
  out.resize(total);
  return out;
}

// Frequency from the zero crossings (with hysteresis) between frames `from` and `to`.
double crossingFrequency(const std::vector<float>& s, int from, int to, int rate = kRate) {
  const float h = 0.01f;
  int sign = 0;
  std::vector<double> times;
  for (int i = from + 1; i < to; ++i) {
    const int now = s[i] > h ? 1 : (s[i] < -h ? -1 : 0);
    if (now != 0 && sign != 0 && now != sign) {
      // Interpolate the exact crossing of zero between the last two frames around it.
      int j = i;
      while (j > from + 1 && (s[j - 1] > 0) == (s[i] > 0)) --j;
      const double t = (j - 1) + s[j - 1] / static_cast<double>(s[j - 1] - s[j]);
      times.push_back(t);
    }
    if (now != 0) sign = now;
  }
  if (times.size() < 3) return 0.0;
  return (times.size() - 1) / 2.0 / ((times.back() - times.front()) / rate);
}

double maxStep(const std::vector<float>& s, int from, int to) {
  double m = 0.0;
  for (int i = std::max(from, 1); i < to; ++i) m = std::max(m, std::abs(double(s[i]) - s[i - 1]));
  return m;
}

double peak(const std::vector<float>& s, int from, int to) {
  double m = 0.0;
  for (int i = from; i < to; ++i) m = std::max(m, std::abs(double(s[i])));
  return m;
}

void fft(std::vector<std::complex<double>>& a) {
  const std::size_t n = a.size();
  for (std::size_t i = 1, j = 0; i < n; ++i) {
    std::size_t bit = n >> 1;
    for (; j & bit; bit >>= 1) j ^= bit;
    j ^= bit;
    if (i < j) std::swap(a[i], a[j]);
  }
  for (std::size_t len = 2; len <= n; len <<= 1) {
    const double ang = -2.0 * std::numbers::pi / static_cast<double>(len);
    const std::complex<double> wl(std::cos(ang), std::sin(ang));
    for (std::size_t i = 0; i < n; i += len) {
      std::complex<double> w(1.0);
      for (std::size_t k = 0; k < len / 2; ++k) {
        const auto u = a[i + k];
        const auto v = a[i + k + len / 2] * w;
        a[i + k] = u + v;
        a[i + k + len / 2] = u - v;
        w *= wl;
      }
    }
  }
}

TEST(SpeakerSynth, soundsTheFrequencyAskedFor) {
  for (int hz : {37, 50, 110, 440, 500, 1000, 2000, 4699}) {
    const auto s = play({{hz, kRate}});
    EXPECT_NEAR(crossingFrequency(s, kRate / 4, kRate), hz, hz * 0.001) << hz << " Hz";
  }
  // Another frame rate than the one asked of the device.
  const auto s = play({{440, 44100}}, 44100);
  EXPECT_NEAR(crossingFrequency(s, 11025, 44100, 44100), 440, 0.44);
}

TEST(SpeakerSynth, hasNoDcOffsetAndFallsSilentAfterATone) {
  const int period = kRate / 50;
  const auto s = play({{50, 50 * period}, {0, kRate / 2}});
  // Whole periods of the steady tone average to zero.
  double sum = 0.0;
  for (int i = 10 * period; i < 40 * period; ++i) sum += s[i];
  EXPECT_LT(std::abs(sum / (30 * period)), 1e-3);
  // A tenth of a second after the stop the output is at rest.
  EXPECT_LT(peak(s, 50 * period + kRate / 10, 50 * period + kRate / 2), 1e-4);
  EXPECT_EQ(s.back(), 0.0f);
}

TEST(SpeakerSynth, startsStopsAndChangesWithoutClicks) {
  // A 50 Hz square has its edges 10 ms apart, so a start, stop or change placed between
  // edges shows only the fade: a jump there would be a click.
  const int ms = kRate / 1000;
  struct Case {
    const char* what;
    std::vector<ToneRun> runs;
    int at;  // frame of the event
  };
  const std::vector<Case> cases = {
      {"start", {{0, 100 * ms}, {50, 200 * ms}}, 100 * ms},
      {"stop mid half-cycle", {{50, 205 * ms}, {0, 100 * ms}}, 205 * ms},
      {"stop right after an edge", {{50, 201 * ms + ms / 2}, {0, 100 * ms}}, 201 * ms + ms / 2},
      {"change 50 to 60 Hz", {{50, 205 * ms}, {60, 100 * ms}}, 205 * ms},
      {"short gap", {{50, 203 * ms}, {0, 2 * ms}, {50, 100 * ms}}, 203 * ms},
  };
  for (const Case& c : cases) {
    const auto s = play(c.runs);
    EXPECT_LT(maxStep(s, c.at - ms / 2, c.at + 3 * ms), 0.03) << c.what;
  }
  // For scale: a steady tone's own edges are far steeper than that.
  const auto steady = play({{50, 100 * ms}});
  EXPECT_GT(maxStep(steady, 20 * ms, 100 * ms), 0.1);
}

TEST(SpeakerSynth, aToneKeepsItsLengthBetweenTheMidpointsOfItsFades) {
  // The mean level over one period crosses half the steady level at the tone's start and
  // end, and those are its exact length apart.
  for (const auto& [hz, frames] : {std::pair{1000, 2637}, {500, 2636}, {440, 4800}, {50, 9600}}) {
    const auto s = play({{0, 4800}, {hz, frames}, {0, 9600}});
    const int window = kRate / hz;
    auto mean = [&](int centre) {
      double sum = 0.0;
      for (int i = centre - window / 2; i < centre - window / 2 + window; ++i)
        sum += std::abs(s[i]);
      return sum / window;
    };
    const double level = mean(4800 + frames / 2);
    int start = 4800 - window;
    while (mean(start) < 0.5 * level) ++start;
    int end = 4800 + frames + 2 * window;
    while (mean(end) < 0.5 * level) --end;
    EXPECT_NEAR(end - start, frames, 8) << hz << " Hz";
  }
}

TEST(SpeakerSynth, highNotesHaveLittleAliasEnergy) {
  // Power outside the harmonics of the note (which a naive square folds back over the
  // whole band) stays far below the note's own.
  constexpr std::size_t n = 1 << 15;
  for (int hz : {3520, 4699, 7040, 7902}) {
    const auto s = play({{hz, static_cast<int>(n) + kRate / 4}});
    std::vector<std::complex<double>> a(n);
    for (std::size_t i = 0; i < n; ++i) {
      // Blackman-Harris window: leakage from the harmonics stays below what is measured.
      const double t = 2.0 * std::numbers::pi * i / (n - 1);
      const double w =
          0.35875 - 0.48829 * std::cos(t) + 0.14128 * std::cos(2 * t) - 0.01168 * std::cos(3 * t);
      a[i] = s[i + kRate / 4] * w;
    }
    fft(a);
    const double binHz = static_cast<double>(kRate) / n;
    double harmonic = 0.0, alias = 0.0;
    for (std::size_t b = 1; b < n / 2; ++b) {
      const double f = b * binHz;
      const double p = std::norm(a[b]);
      bool nearHarmonic = false;
      for (int h = 1; h * hz < kRate / 2 + 100; h += 2) {
        if (std::abs(f - h * hz) < 8 * binHz) nearHarmonic = true;
      }
      if (nearHarmonic) {
        harmonic += p;
      } else if (f > 20.0) {
        alias += p;
      }
    }
    const double db = 10.0 * std::log10(alias / harmonic);
    EXPECT_LT(db, -60.0) << hz << " Hz";
  }
}

double dbfs(double level) {
  return 20.0 * std::log10(level);
}

// What a music string queues, as runs at 48 kHz (the speaker's exact lengths do not matter
// here).
std::vector<ToneRun> tuneRuns(std::string_view music) {
  struct Sink final : machine::TuneSink {
    std::vector<ToneRun> runs;
    void entry(int frequencyHz, int durationUnits) override {
      runs.push_back(
          {frequencyHz, static_cast<int>(durationUnits * kRate / machine::kSoundUnitsPerSecond)});
    }
    void playMode(bool) override {}
  } sink;
  machine::TuneState state;
  machine::interpretTune(music, state, sink);
  return sink.runs;
}

TEST(SpeakerSynth, everyTonePeaksAtOneLevelBelowMinusSixDbfs) {
  // Every twelfth of an octave the speaker can show, started and stopped: the peak, start and
  // stop included, stays at or below -6 dBFS, and up to where the speaker's low-pass rounds off
  // the highs every tone reaches within 1 dB of it.
  for (double f = 37.0; f < 0.4 * kRate; f *= std::pow(2.0, 1.0 / 12.0)) {
    const int hz = static_cast<int>(std::lround(f));
    const auto s = play({{0, 480}, {hz, kRate / 4}, {0, kRate / 10}});
    const double p = dbfs(peak(s, 0, static_cast<int>(s.size())));
    EXPECT_LE(p, -6.0) << hz << " Hz";
    if (hz <= 4000) {
      EXPECT_GE(p, -7.0) << hz << " Hz";
    }
  }
}

TEST(SpeakerSynth, changesOfToneKeepThePeakBelowMinusSixDbfs) {
  // The high-pass remembers the last half-cycle: a jump from a low tone to a high one, a stop
  // and a quick restart, and the kinds of sequence the game plays, stay within the level.
  struct Case {
    const char* what;
    std::vector<ToneRun> runs;
  };
  const int ms = kRate / 1000;
  const std::vector<Case> cases = {
      {"37 to 1000 Hz", {{37, 40 * ms}, {1000, 40 * ms}, {37, 40 * ms}}},
      {"37 to 3400 Hz", {{37, 40 * ms}, {3400, 40 * ms}}},
      {"200 Hz, 1 ms off, 200 Hz", {{200, 41 * ms}, {0, ms}, {200, 40 * ms}}},
      {"1000 then 500 Hz", {{1000, 55 * ms}, {500, 55 * ms}}},
      {"rising impact tones", {{39, 55 * ms}, {42, 55 * ms}, {45, 55 * ms}, {48, 55 * ms}}},
      {"low tune", tuneRuns("L16O0DCAB")},
      {"scale", tuneRuns("CDEFAB")},
      {"high tune", tuneRuns("O6CDEFGAB")},
  };
  for (const Case& c : cases) {
    std::vector<ToneRun> runs = c.runs;
    runs.push_back({0, kRate / 10});
    const auto s = play(runs);
    EXPECT_LE(dbfs(peak(s, 0, static_cast<int>(s.size()))), -6.0) << c.what;
  }
}

TEST(SpeakerSynth, unfilledFramesOfABlockFadeToSilence) {
  std::vector<float> out(4800, 99.0f);
  SpeakerSynth synth(kRate);
  synth.beginBlock(out);
  synth.run(440, 2400);
  synth.finishBlock();
  EXPECT_GT(peak(out, 0, 2400), 0.3);
  EXPECT_LT(peak(out, 2400 + 4 * SpeakerSynth::kRampFrames, 4800), 0.05);
  EXPECT_TRUE(std::none_of(out.begin(), out.end(), [](float v) { return v == 99.0f; }));

  // A run longer than the block writes nothing past its end.
  std::vector<float> big(600, 0.0f);
  synth.beginBlock(std::span<float>(big).first(480));
  synth.run(440, 1000);
  synth.finishBlock();
  EXPECT_TRUE(std::all_of(big.begin() + 480, big.end(), [](float v) { return v == 0.0f; }));
  // Frequencies the output cannot show are silent.
  EXPECT_LT(peak(play({{30000, 4800}}), 0, 4800), 1e-6);
}

// The audio callback's way: a queue, its speaker and the synth, rendered block by block, with
// the gain and the pause set between blocks as the device sets them.
struct Output {
  static constexpr int kBlock = 512;
  machine::SoundQueue queue;
  machine::Speaker speaker{queue};
  SpeakerSynth synth{kRate};
  std::vector<float> samples;

  Output() { speaker.setFrameRate(kRate); }
  void tone(int hz, int units) {
    queue.push(static_cast<std::uint16_t>(hz), static_cast<std::uint16_t>(units));
  }
  void blocks(int count) {
    for (int i = 0; i < count; ++i) {
      const std::size_t at = samples.size();
      samples.resize(at + kBlock);
      synth.render(speaker, std::span<float>(samples).subspan(at, kBlock));
    }
  }
};

constexpr int kGainRamp = static_cast<int>(SpeakerSynth::kGainRampSeconds * kRate);

TEST(SpeakerSynth, pauseFadesOutHoldsTheSpeakerAndResumesWhereItStopped) {
  // A long 50 Hz tone, paused after 10 blocks for 7 blocks, against the same tone unpaused.
  Output reference, paused;
  for (Output* o : {&reference, &paused}) o->tone(50, 2000);
  reference.blocks(40);
  paused.blocks(10);
  const int pausedAt = 10 * Output::kBlock;
  paused.synth.setPaused(true);
  paused.blocks(1);
  const std::int64_t heldAt = paused.speaker.positionFrames();
  paused.blocks(6);
  EXPECT_EQ(heldAt, pausedAt + kGainRamp) << "the speaker plays on through the fade only";
  EXPECT_EQ(paused.speaker.positionFrames(), heldAt) << "the queue's time stands still";
  EXPECT_TRUE(paused.synth.quiet());
  paused.synth.setPaused(false);
  const int resumedAt = 17 * Output::kBlock;
  paused.blocks(20);

  const auto& r = reference.samples;
  const auto& p = paused.samples;
  for (int i = 0; i < pausedAt; ++i) ASSERT_EQ(p[i], r[i]) << i;
  // The fade out: the same wave, scaled down over the ramp, then silence.
  for (int i = 0; i < kGainRamp; ++i) {
    const double share = 1.0 - static_cast<double>(i + 1) / kGainRamp;
    ASSERT_NEAR(p[pausedAt + i], r[pausedAt + i] * share, 1e-6) << i;
  }
  for (int i = pausedAt + kGainRamp; i < resumedAt; ++i) ASSERT_EQ(p[i], 0.0f) << i;
  // The fade in takes the wave up from where it stopped; after it, the sample sequence goes on
  // as if there had been no pause.
  for (int i = 0; i < kGainRamp; ++i) {
    const double share = static_cast<double>(i + 1) / kGainRamp;
    ASSERT_NEAR(p[resumedAt + i], r[pausedAt + kGainRamp + i] * share, 1e-6) << i;
  }
  for (int i = kGainRamp; i < 20 * Output::kBlock; ++i) {
    ASSERT_EQ(p[resumedAt + i], r[pausedAt + kGainRamp + i]) << i;
  }
  // No click either way: the fades' steps are no steeper than the tone's own.
  const double own = maxStep(r, 0, pausedAt);
  EXPECT_LT(maxStep(p, pausedAt - 1, pausedAt + kGainRamp + 1), own);
  EXPECT_LT(maxStep(p, resumedAt - 1, resumedAt + kGainRamp + 1), own);
}

TEST(SpeakerSynth, gainRampsTheOutputAndMuteKeepsTheSpeakerGoing) {
  struct Case {
    const char* what;
    float gain;
  };
  for (const Case& c : {Case{"half volume", 0.5f}, Case{"muted", 0.0f}, Case{"full", 1.0f}}) {
    Output reference, changed;
    for (Output* o : {&reference, &changed}) o->tone(440, 600);
    reference.blocks(20);
    changed.blocks(4);
    changed.synth.setGain(c.gain);
    changed.blocks(16);
    EXPECT_EQ(changed.speaker.positionFrames(), reference.speaker.positionFrames()) << c.what;
    const int at = 4 * Output::kBlock;
    for (int i = 0; i < kGainRamp; ++i) {
      const double share = 1.0 + (c.gain - 1.0) * (i + 1) / kGainRamp;
      ASSERT_NEAR(changed.samples[at + i], reference.samples[at + i] * share, 1e-6) << c.what;
    }
    for (int i = at + kGainRamp; i < 20 * Output::kBlock; ++i) {
      ASSERT_NEAR(changed.samples[i], reference.samples[i] * c.gain, 1e-6) << c.what;
    }
  }
  // Set while nothing sounds, the gain holds from the next tone's first sample, no ramp.
  Output reference, quiet;
  for (Output* o : {&reference, &quiet}) {
    o->blocks(1);
    if (o == &quiet) o->synth.setGain(0.25f);
    o->tone(440, 100);
    o->blocks(10);
  }
  for (std::size_t i = 0; i < reference.samples.size(); ++i) {
    ASSERT_NEAR(quiet.samples[i], reference.samples[i] * 0.25, 1e-6) << i;
  }
}

TEST(SpeakerSynth, isQuietOnlyOnceTheToneAndTheShapesTailHaveFaded) {
  Output o;
  EXPECT_TRUE(o.synth.quiet());
  o.tone(100, 30);  // 2472 frames: ends within block 5
  o.blocks(1);
  EXPECT_FALSE(o.synth.quiet());
  o.blocks(4);
  EXPECT_FALSE(o.synth.quiet()) << "the tone still sounds";
  o.blocks(1);
  EXPECT_TRUE(o.speaker.idle());
  EXPECT_FALSE(o.synth.quiet()) << "the high-pass's tail still sounds";
  int blocks = 0;
  while (!o.synth.quiet() && blocks < 100) {
    o.blocks(1);
    ++blocks;
  }
  EXPECT_TRUE(o.synth.quiet());
  // Once quiet, what follows is exact silence, however long.
  const std::size_t from = o.samples.size();
  o.blocks(50);
  EXPECT_TRUE(std::all_of(o.samples.begin() + static_cast<std::ptrdiff_t>(from), o.samples.end(),
                          [](float v) { return v == 0.0f; }));
}

}  // namespace
}  // namespace host
