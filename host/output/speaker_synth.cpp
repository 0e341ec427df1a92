#include "host/output/speaker_synth.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace host {

namespace {

// Edges are band-limited to this fraction of the frame rate (20 kHz at 48 kHz): the impulse's
// window then reaches its stop band near the Nyquist frequency, so nothing folds back.
constexpr double kEdgeCutoff = 0.41;
// Fundamentals above this fraction of the frame rate cannot be shown: they are silent.
constexpr double kHighestFundamental = 0.40;
// The small speaker's shape.
constexpr double kHighPassHz = 100.0;
constexpr double kLowPassHz = 5000.0;
// Filter states below this are flushed to zero, so that silence never runs on denormals.
constexpr double kTiny = 1e-15;

// The low-pass overshoots each edge by a share of its height; the edge then lands lower by as
// much, so that the peak after it stays at the level (measured over 37 Hz .. 19 kHz).
constexpr double kOvershootPerStep = 0.088;
constexpr double kOvershootAtRest = 0.006;

// Where an edge lands the high-passed square when it starts from `before` on the other side:
// `before` = `share` of the landing level (solved for the landing level).
double landingLevel(double before, double share = 0.0) {
  return (SpeakerSynth::kLevel - kOvershootPerStep * before) /
         (1.0 + kOvershootAtRest + kOvershootPerStep * share);
}

double flushTiny(double v) {
  return std::abs(v) < kTiny ? 0.0 : v;
}

}  // namespace

SpeakerSynth::SpeakerSynth(int framesPerSecond)
    : framesPerSecond_(framesPerSecond),
      highestFrequencyHz_(kHighestFundamental * framesPerSecond),
      gainRampFrames_(
          std::max(1, static_cast<int>(std::lround(kGainRampSeconds * framesPerSecond)))) {
  const double pi = std::numbers::pi;
  const double rate = framesPerSecond;

  // Windowed-sinc impulses (Blackman window over kTaps frames), one row per fractional
  // position of the edge, each row summing to exactly 1 so that every step keeps its height.
  for (int p = 0; p <= kPhases; ++p) {
    const double fraction = static_cast<double>(p) / kPhases;
    double total = 0.0;
    for (int k = 0; k < kTaps; ++k) {
      const double x = k + 1 - fraction - kTaps / 2.0;
      const double arg = 2.0 * kEdgeCutoff * x;
      const double sinc = arg == 0.0 ? 1.0 : std::sin(pi * arg) / (pi * arg);
      const double w =
          0.42 + 0.5 * std::cos(2.0 * pi * x / kTaps) + 0.08 * std::cos(4.0 * pi * x / kTaps);
      impulses_[p][k] = sinc * w;
      total += impulses_[p][k];
    }
    for (double& v : impulses_[p]) v /= total;
  }

  // One-pole high-pass by the bilinear transform.
  const double k = std::tan(pi * kHighPassHz / rate);
  highPassA_ = 1.0 / (1.0 + k);
  highPassB_ = (1.0 - k) / (1.0 + k);

  // Two-pole Butterworth low-pass: Q = 1/sqrt 2, so alpha = sin w0 / (2Q) = sin w0 / sqrt 2.
  const double w0 = 2.0 * pi * std::min(kLowPassHz, 0.45 * rate) / rate;
  const double alpha = std::sin(w0) / std::numbers::sqrt2;
  const double cosw = std::cos(w0);
  const double a0 = 1.0 + alpha;
  lowPassB0_ = (1.0 - cosw) / 2.0 / a0;
  lowPassB1_ = (1.0 - cosw) / a0;
  lowPassB2_ = lowPassB0_;
  lowPassA1_ = -2.0 * cosw / a0;
  lowPassA2_ = (1.0 - alpha) / a0;
}

void SpeakerSynth::setGain(float gain) {
  const double volume = std::clamp(static_cast<double>(gain), 0.0, 1.0);
  if (volume == volume_) return;
  volume_ = volume;
  aimGain();
}

void SpeakerSynth::setPaused(bool paused) {
  if (paused == paused_) return;
  paused_ = paused;
  aimGain();
}

void SpeakerSynth::aimGain() {
  const double target = paused_ ? 0.0 : volume_;
  if (atRest()) {
    // Nothing sounds: the new gain holds from the next tone on, with nothing to ramp.
    outputGain_ = target;
    gainRampLeft_ = 0;
    return;
  }
  // The ramp always takes the same time, however far it goes, and starts from where the last
  // one stood.
  gainRampLeft_ = gainRampFrames_;
  gainStep_ = (target - outputGain_) / gainRampFrames_;
}

bool SpeakerSynth::atRest() const {
  return frequencyHz_ == 0 && gain_ == 0.0 && highPassIn_ == 0.0 && highPassOut_ == 0.0 &&
         lowPassZ1_ == 0.0 && lowPassZ2_ == 0.0;
}

bool SpeakerSynth::quiet() const {
  return (atRest() && gainRampLeft_ == 0) || (paused_ && silenced());
}

void SpeakerSynth::render(machine::Speaker& speaker, std::span<float> out) {
  beginBlock(out);
  // Paused, the speaker plays on only while the output fades out; then it stands still.
  int frames = static_cast<int>(out.size());
  if (paused_) frames = silenced() ? 0 : std::min(frames, gainRampLeft_);
  if (frames > 0) speaker.advance(frames, *this);
  finishBlock();
}

void SpeakerSynth::beginBlock(std::span<float> out) {
  out_ = out.data();
  outFrames_ = static_cast<int>(out.size());
  outPosition_ = 0;
}

void SpeakerSynth::run(int frequencyHz, int frames) {
  if (frequencyHz > 0 && frequencyHz < highestFrequencyHz_) {
    if (frequencyHz_ == 0) {
      // Starting from silence: the fade is at 0, so the square may begin afresh at its high
      // half without an audible edge; stale edges from the last tone are dropped. It starts at
      // the steady square's high level, half an edge above zero, so that it has no DC offset;
      // what is left of the last tone in the high-pass is taken in, as an edge would.
      ring_.fill(0.0);
      const double halfCycleDecay = std::pow(highPassB_, framesPerSecond_ / (2.0 * frequencyHz));
      const double swing = landingLevel(0.0, halfCycleDecay);
      shaped_ = swing * (1.0 + halfCycleDecay) / 2.0;
      sum_ = (shaped_ - highPassOut_) / highPassA_;
      phase_ = 0.0;
      high_ = true;
    }
    // A change of frequency keeps the phase, so the wave goes on without a jump.
    frequencyHz_ = frequencyHz;
    gainTarget_ = 1.0;
  } else {
    // Silence: the tone sounding goes on at its frequency while it fades out.
    gainTarget_ = 0.0;
  }
  renderFrames(std::min(frames, outFrames_ - outPosition_));
}

void SpeakerSynth::finishBlock() {
  if (paused_ && silenced()) {
    // Paused and faded out: silence, with everything held for the resume.
    std::fill(out_ + outPosition_, out_ + outFrames_, 0.0f);
  } else if (outPosition_ < outFrames_) {
    gainTarget_ = 0.0;
    renderFrames(outFrames_ - outPosition_);
  }
  highPassIn_ = flushTiny(highPassIn_);
  highPassOut_ = flushTiny(highPassOut_);
  lowPassZ1_ = flushTiny(lowPassZ1_);
  lowPassZ2_ = flushTiny(lowPassZ2_);
  out_ = nullptr;
  outFrames_ = 0;
  outPosition_ = 0;
}

void SpeakerSynth::addEdge(double fraction, double height) {
  const double position = fraction * kPhases;
  const int row = std::clamp(static_cast<int>(position), 0, kPhases - 1);
  const double t = position - row;
  const auto& a = impulses_[row];
  const auto& b = impulses_[row + 1];
  for (int k = 0; k < kTaps; ++k) {
    ring_[(ringPosition_ + kEdgeLead + k) & (kRingSize - 1)] += height * (a[k] + (b[k] - a[k]) * t);
  }
}

void SpeakerSynth::renderFrames(int frames) {
  // The high-pass's fall over a fraction 0..1 of a frame (linear in the fraction, within 0.01 %
  // of the power at 48 kHz).
  const auto decay = [this](double fraction) { return 1.0 - (1.0 - highPassB_) * fraction; };
  // The phase's advance a frame; the frequency can only stop (fade out to 0) within the run.
  const double step = frequencyHz_ / static_cast<double>(framesPerSecond_);
  for (int i = 0; i < frames; ++i) {
    if (frequencyHz_ > 0) {
      // Edges between the previous frame and this one, at their exact fractional times.
      // Each edge is sized to take the high-passed square from where it has decayed to, to the
      // level of the half-cycle it begins.
      double start = phase_;
      double end = phase_ + step;
      double shapedAt = 0.0;  // the fraction of the frame at which shaped_ stands
      for (;;) {
        const double edgeAt = high_ ? 0.5 : 1.0;
        if (end < edgeAt) break;
        const double fraction = (edgeAt - start) / step;
        const double before = shaped_ * decay(fraction - shapedAt);
        const double level = (high_ ? -1.0 : 1.0) * landingLevel(std::abs(before));
        addEdge(fraction, (level - before) / highPassA_);
        shaped_ = level;
        shapedAt = fraction;
        high_ = !high_;
        if (high_) {
          start -= 1.0;
          end -= 1.0;
        }
      }
      shaped_ *= decay(1.0 - shapedAt);
      phase_ = end;
    }

    double& slot = ring_[ringPosition_];
    sum_ += slot;
    slot = 0.0;
    ringPosition_ = (ringPosition_ + 1) & (kRingSize - 1);

    constexpr double kRampStep = 1.0 / kRampFrames;
    if (gain_ < gainTarget_) {
      gain_ = std::min(gainTarget_, gain_ + kRampStep);
    } else if (gain_ > gainTarget_) {
      gain_ = std::max(gainTarget_, gain_ - kRampStep);
      if (gain_ == 0.0) frequencyHz_ = 0;  // faded out: the oscillator stops
    }

    const double x = gain_ * sum_;
    highPassOut_ = highPassA_ * (x - highPassIn_) + highPassB_ * highPassOut_;
    highPassIn_ = x;
    const double in = highPassOut_;
    const double y = lowPassB0_ * in + lowPassZ1_;
    lowPassZ1_ = lowPassB1_ * in - lowPassA1_ * y + lowPassZ2_;
    lowPassZ2_ = lowPassB2_ * in - lowPassA2_ * y;

    if (gainRampLeft_ > 0) {
      outputGain_ = --gainRampLeft_ == 0 ? (paused_ ? 0.0 : volume_) : outputGain_ + gainStep_;
    }
    out_[outPosition_++] = static_cast<float>(std::clamp(y * outputGain_, -1.0, 1.0));
  }
}

}  // namespace host
