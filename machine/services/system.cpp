#include "machine/services/system.h"

#include <algorithm>
#include <cstdio>

#include "machine/screen/screen.h"
#include "machine/sound/sound.h"
#include "machine/system/fatal_error.h"
#include "machine/system/host.h"

namespace machine {

namespace {

constexpr std::uint16_t kSeedOperation = 0x0001;

}  // namespace

System::System(Host& host, Screen& screen, Sound& sound)
    : host_(host), screen_(screen), sound_(sound) {}

float System::random() {
  return random_.next();
}

void System::seedRandom(int n) {
  if (n < -32768 || n > 32767) illegalFunctionCall(ServiceGroup::System, kSeedOperation);
  random_.seed(static_cast<std::int16_t>(n));
}

int System::clockSeconds() {
  const TimeOfDay now = host_.timeOfDay();
  const int seconds = now.seconds + (now.hundredths >= 50 ? 1 : 0);
  return seconds == 60 ? 0 : seconds;
}

// The system's record on this machine already names the colour adapter, so selecting it
// changes nothing there and nothing needs restoring at the end; the flag stays for the report
// of a fatal error.
void System::selectColourDisplay() {
  colourDisplaySelected_ = true;
}

void System::restoreStartUpDisplay() {
  screen_.setScreenMode(0, 0);
  screen_.setTextWidth(80);
}

void System::endProgram() {
  screen_.printText("", LineEnd::End);
  sound_.silence();
  const bool inStartUpMode =
      screen_.mode() == ScreenMode::Text && screen_.width() == 80 && screen_.colourSwitch() == 0;
  if (!inStartUpMode) restoreStartUpDisplay();
  screen_.setCursorShape(1, 6, 7);
  host_.present();
  throw ProgramExit{0};
}

void System::reportFatalError(const FatalError& error) {
  char place[16];
  std::snprintf(place, sizeof place, "%04X:%04X", static_cast<unsigned>(error.place().segment),
                static_cast<unsigned>(error.place().offset));
  screen_.printText("", LineEnd::End);
  screen_.printText(error.message(), LineEnd::Keep);
  screen_.printText(" at address ", LineEnd::Keep);
  screen_.printText(place, LineEnd::End);

  char line[160];
  const int length = std::snprintf(line, sizeof line, "%s at address %s", error.message(), place);
  host_.writeErrorLine(std::string_view(
      line, static_cast<std::size_t>(std::clamp(length, 0, int{sizeof line} - 1))));
  // Then the program ends as endProgram does, with its own new line and the sound silenced.
  screen_.printText("", LineEnd::End);
  sound_.silence();
  // The display stays as it is, so that the report can be read.
  screen_.setCursorShape(1, 6, 7);
  host_.present();
}

void System::mainLoopHead() {
  host_.atMainLoopHead();
}

void System::endIteration() {
  ++iterations_;
  paceFrame();
}

void System::presentFrame() {
  paceFrame();
}

void System::pause(int milliseconds) {
  host_.present();
  host_.waitUntil(host_.nowNs() + std::max(milliseconds, 0) * kNsPerMillisecond, Wake::Deadline);
}

// Frames keep an absolute grid, base + k/60 s in whole nanoseconds, so no error accumulates;
// after a stall the grid starts afresh instead of racing to catch up.
void System::paceFrame() {
  host_.present();
  const std::int64_t now = host_.nowNs();
  // Rounded up to the nanosecond, so that a deadline never falls just before the speaker frame
  // it stands for: a tone queued at a frame then starts at that frame, not one sample before.
  const auto deadline = [this](std::int64_t frame) { return gridBaseNs_ + frameStartNs(frame); };
  if (gridFrame_ < 0 || now - deadline(gridFrame_ + 1) > 2 * kNsPerSecond / kFramesPerSecond) {
    gridBaseNs_ = now;
    gridFrame_ = 0;
  }
  ++gridFrame_;
  host_.waitUntil(deadline(gridFrame_), Wake::Deadline);
}

}  // namespace machine
