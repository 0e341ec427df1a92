#pragma once
// System services: random numbers, the clock, the display record, the end of the program, the
// fatal error report, and the pacing of frames. Game thread only.

#include <cstdint>

#include "machine/system/random_generator.h"

namespace machine {

class FatalError;
class Host;
class Screen;
class Sound;

class System {
 public:
  System(Host& host, Screen& screen, Sound& sound);

  // Uniform in [0, 1), single precision.
  float random();
  // n -32768..32767 (else the fatal error).
  void seedRandom(int n);
  // The seconds of the time of day rounded to the nearest second, 0..59 (59.5 or more gives 0).
  int clockSeconds();
  // Makes the colour adapter the display of the screen services; nothing on the screen changes.
  void selectColourDisplay();
  // Ends the program: new line, sound silenced and dropped, start-up mode restored where
  // changed, normal cursor; throws ProgramExit{0}.
  [[noreturn]] void endProgram();
  // Prints the report of `error` on the screen ("\n<message> at address SSSS:OOOO\n"), writes
  // the same line to standard error, silences the sound; the display stays as it is. Returns;
  // the runner then holds the picture and ends.
  void reportFatalError(const FatalError& error);

  // mainLoop, before every iteration: the headless runner's stopping point.
  void mainLoopHead();
  // mainLoop, after every iteration: counts it, presents, sleeps to the next 1/60 s deadline.
  void endIteration();
  // groundImpact, after each animation frame: presents, sleeps to the next 1/60 s deadline.
  void presentFrame();
  // The title's phases: presents and sleeps `milliseconds`; keys typed meanwhile stay buffered.
  void pause(int milliseconds);

  std::uint32_t randomState() const { return random_.state(); }
  // Main-loop iterations completed since the program started.
  std::uint64_t iterations() const { return iterations_; }
  bool colourDisplaySelected() const { return colourDisplaySelected_; }

 private:
  void paceFrame();
  // Text mode, 80 columns, colour switch 0: the display as the program found it.
  void restoreStartUpDisplay();

  Host& host_;
  Screen& screen_;
  Sound& sound_;
  RandomGenerator random_{};
  std::uint64_t iterations_ = 0;
  std::int64_t gridBaseNs_ = 0;  // the pacing grid: frame k is due at base + k / 60 s
  std::int64_t gridFrame_ = -1;  // the frame last waited for; -1 before the first
  bool colourDisplaySelected_ = false;
};

}  // namespace machine
