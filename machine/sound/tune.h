#pragma once
// Music strings: the pure interpreter behind playTune.

#include <cstdint>
#include <string_view>

namespace machine {

// Kept from one playTune call to the next for the whole run.
struct TuneState {
  int octave = 4;           // 0..6
  int noteLength = 4;       // 1..64, 4 a quarter note
  bool background = false;  // play mode: false foreground (at start), true after "MB"
};

// Receives what a music string asks for, in order.
class TuneSink {
 public:
  // One queue entry: a sounding part (frequencyHz > 0) or a silent part (0), in units.
  virtual void entry(int frequencyHz, int durationUnits) = 0;
  // MB (true) or MF (false): the play mode for what follows.
  virtual void playMode(bool background) = 0;

 protected:
  ~TuneSink() = default;
};

// The frequency of note `semitone` (0 C .. 11 B) in `octave` 0..6, in Hz.
int noteFrequency(int semitone, int octave);
// floor(139776 / (120 * length)) units; sounding floor(7/8) of it, silent floor(1/8).
int noteUnits(int length);

// Interprets `music`, updating `state` and telling `sink`; a bad string raises
// FatalError("Illegal function call") at the command that is wrong.
void interpretTune(std::string_view music, TuneState& state, TuneSink& sink);

}  // namespace machine
