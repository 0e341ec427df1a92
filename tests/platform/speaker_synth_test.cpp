#include "platform/output/speaker_synth.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>
#include <utility>
#include <vector>

namespace platform {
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

TEST(SpeakerSynth, playsAtAboutHalfScaleWithoutClipping) {
  for (int hz : {37, 100, 440, 1000, 4000}) {
    const auto s = play({{hz, kRate / 2}});
    const double p = peak(s, 0, kRate / 2);
    EXPECT_LT(p, 0.95) << hz << " Hz";
    EXPECT_GT(p, 0.3) << hz << " Hz";
  }
  const auto s = play({{440, kRate}});
  double power = 0.0;
  for (int i = kRate / 2; i < kRate; ++i) power += double(s[i]) * s[i];
  EXPECT_NEAR(std::sqrt(power / (kRate / 2)), 0.4, 0.1);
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

}  // namespace
}  // namespace platform
