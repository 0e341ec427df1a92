#pragma once
// The speaker's sound: renders the speaker's runs of constant frequency as audio samples, a
// band-limited square wave shaped like a small speaker cone (a gentle high-pass near 100 Hz, a
// low-pass near 5 kHz), with no DC offset and no clicks where tones start, stop or change, at
// one level for every frequency, then scaled by the output's gain (volume, mute, pause).
// Pure DSP: no device, no allocation after construction, nothing shared with other threads.

#include <array>
#include <cstdint>
#include <span>

#include "machine/sound/speaker.h"

namespace host {

class SpeakerSynth final : public machine::SpeakerSink {
 public:
  // The level the shaped wave swings to after each edge of the square, at gain 1: the peak of
  // every tone (-6.3 dBFS), whatever its frequency, below the highs the low-pass rounds off.
  static constexpr double kLevel = 0.485;
  // Starts and stops fade over this many frames (1.3 ms at 48 kHz), so that nothing clicks.
  // The wave comes out half a fade late, so each fade is centred on the moment its tone
  // starts or ends: a tone keeps its exact length between the fades' midpoints.
  static constexpr int kRampFrames = 64;
  static constexpr int kLatencyFrames = kRampFrames / 2;
  // A change of the output's gain (volume, mute, pause) ramps over this long.
  static constexpr double kGainRampSeconds = 0.005;

  // Construction (before the audio device starts): the output's frames per second.
  explicit SpeakerSynth(int framesPerSecond);
  SpeakerSynth(const SpeakerSynth&) = delete;
  SpeakerSynth& operator=(const SpeakerSynth&) = delete;

  // Audio thread, between blocks: the output's gain, 0..1 (the volume's share, 0 when muted).
  // The output ramps to it over kGainRampSeconds; at once while nothing sounds.
  void setGain(float gain);
  // Audio thread, between blocks: paused, the output fades out over kGainRampSeconds while the
  // speaker plays on, then stays silent with the speaker, the wave and the speaker's shape held
  // where they stood; resumed, it fades in from there, so that the sound before and after joins
  // with nothing lost or repeated beyond the fades.
  void setPaused(bool paused);

  // Audio thread, once per device buffer: fills `out` from the speaker, advancing it by the
  // frames that sound (all of them, unless paused).
  void render(machine::Speaker& speaker, std::span<float> out);

  // The same in steps, for callers that feed the runs themselves. Audio thread, once per device
  // buffer: the block that the following runs fill in order.
  void beginBlock(std::span<float> out);
  // Audio thread, from Speaker::advance: the next `frames` frames of the block sound
  // `frequencyHz` (0: silence). Frames beyond the end of the block are not written.
  void run(int frequencyHz, int frames) override;
  // Audio thread, after Speaker::advance: frames of the block that no run covered fade to
  // silence (or stay silent while paused), so that the block is always complete.
  void finishBlock();

  // Audio thread, between blocks: the next blocks are all zeros and leave every state as it
  // is, unless a tone comes, or the gain or the pause changes: nothing sounds and the speaker's
  // shape is at rest, or the pause has faded out.
  bool quiet() const;
  // Audio thread, between blocks: the output's gain has reached 0 (muted, paused or closing).
  bool silenced() const { return outputGain_ == 0.0 && gainRampLeft_ == 0; }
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
  void aimGain();
  bool atRest() const;

  int framesPerSecond_;
  double highestFrequencyHz_;
  int gainRampFrames_;

  // Oscillator: position in the cycle (0..1), the edge at 0.5 falls, the edge at 1 rises.
  int frequencyHz_ = 0;  // what is sounding, also while it fades out; 0 when stopped
  double phase_ = 0.0;
  bool high_ = true;
  double gain_ = 0.0;  // fade, 0..1, as the runs ask for it
  double gainTarget_ = 0.0;
  // What the high-pass makes of the ideal square: each edge is sized so that this lands on
  // +-kLevel, so that the high-pass's memory of the last half-cycle never doubles an edge.
  double shaped_ = 0.0;

  std::array<double, kRingSize> ring_{};
  int ringPosition_ = 0;
  double sum_ = 0.0;  // running sum of the ring: the band-limited square

  // The speaker's shape: one-pole high-pass, then a two-pole Butterworth low-pass.
  double highPassA_ = 0.0;
  double highPassB_ = 0.0;
  double highPassIn_ = 0.0;
  double highPassOut_ = 0.0;
  double lowPassB0_ = 0.0, lowPassB1_ = 0.0, lowPassB2_ = 0.0, lowPassA1_ = 0.0, lowPassA2_ = 0.0;
  double lowPassZ1_ = 0.0, lowPassZ2_ = 0.0;

  // The output's gain after the shaping: volume and mute, and 0 while paused.
  double volume_ = 1.0;
  bool paused_ = false;
  double outputGain_ = 1.0;
  double gainStep_ = 0.0;
  int gainRampLeft_ = 0;

  float* out_ = nullptr;
  int outFrames_ = 0;
  int outPosition_ = 0;

  // Impulse shapes for edges at fractions 0/kPhases .. kPhases/kPhases of a frame.
  std::array<std::array<double, kTaps>, kPhases + 1> impulses_{};
};

}  // namespace host
