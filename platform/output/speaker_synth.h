#pragma once
// The speaker's sound: renders the speaker's runs of constant frequency as audio samples, a
// band-limited square wave shaped like a small speaker cone (a gentle high-pass near 100 Hz, a
// low-pass near 5 kHz), with no DC offset and no clicks where tones start, stop or change.
// Pure DSP: no device, no allocation after construction, nothing shared with other threads.

#include <array>
#include <cstdint>
#include <span>

#include "platform/sound/speaker.h"

namespace platform {

class SpeakerSynth final : public SpeakerSink {
 public:
  // Peak of the square wave before the speaker's shaping: about half of full scale.
  static constexpr double kLevel = 0.45;
  // Starts and stops fade over this many frames (1.3 ms at 48 kHz), so that nothing clicks.
  // The wave comes out half a fade late, so each fade is centred on the moment its tone
  // starts or ends: a tone keeps its exact length between the fades' midpoints.
  static constexpr int kRampFrames = 64;
  static constexpr int kLatencyFrames = kRampFrames / 2;

  // Construction (before the audio device starts): the output's frames per second.
  explicit SpeakerSynth(int framesPerSecond);
  SpeakerSynth(const SpeakerSynth&) = delete;
  SpeakerSynth& operator=(const SpeakerSynth&) = delete;

  // Audio thread, once per device buffer: the block that the following runs fill in order.
  void beginBlock(std::span<float> out);
  // Audio thread, from Speaker::advance: the next `frames` frames of the block sound
  // `frequencyHz` (0: silence). Frames beyond the end of the block are not written.
  void run(int frequencyHz, int frames) override;
  // Audio thread, after Speaker::advance: frames of the block that no run covered fade to
  // silence, so that the block is always complete.
  void finishBlock();

  int framesPerSecond() const { return framesPerSecond_; }

 private:
  // Band-limited steps: each edge of the square adds a windowed-sinc impulse, taken from a
  // table at the edge's fractional position, into a ring; the ring's running sum is the
  // band-limited square. The impulses are centred kLatencyFrames later than the edge.
  static constexpr int kTaps = 32;
  static constexpr int kPhases = 64;
  static constexpr int kEdgeLead = kLatencyFrames - kTaps / 2;  // ring slots before an impulse
  static constexpr int kRingSize = 64;  // power of two, at least kEdgeLead + kTaps
  static_assert(kEdgeLead >= 0 && kEdgeLead + kTaps <= kRingSize);

  void renderFrames(int frames);
  void addEdge(double fraction, double height);

  int framesPerSecond_;
  double highestFrequencyHz_;

  // Oscillator: position in the cycle (0..1), the edge at 0.5 falls, the edge at 1 rises.
  int frequencyHz_ = 0;  // what is sounding, also while it fades out; 0 when stopped
  double phase_ = 0.0;
  bool high_ = true;
  double gain_ = 0.0;  // fade, 0..1, as the runs ask for it
  double gainTarget_ = 0.0;

  std::array<double, kRingSize> ring_{};
  int ringPosition_ = 0;
  double sum_ = 1.0;  // running sum of the ring: the band-limited square, -1..1

  // The speaker's shape: one-pole high-pass, then a two-pole Butterworth low-pass.
  double highPassA_ = 0.0;
  double highPassB_ = 0.0;
  double highPassIn_ = 0.0;
  double highPassOut_ = 0.0;
  double lowPassB0_ = 0.0, lowPassB1_ = 0.0, lowPassB2_ = 0.0, lowPassA1_ = 0.0, lowPassA2_ = 0.0;
  double lowPassZ1_ = 0.0, lowPassZ2_ = 0.0;

  float* out_ = nullptr;
  int outFrames_ = 0;
  int outPosition_ = 0;

  // Impulse shapes for edges at fractions 0/kPhases .. kPhases/kPhases of a frame.
  std::array<std::array<double, kTaps>, kPhases + 1> impulses_{};
};

}  // namespace platform
