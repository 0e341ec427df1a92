#pragma once
// What only the outside world has: a picture on a display, key presses, the sound device that
// drains the queue, the time, and waiting. Two hosts implement it: the SDL host for play
// (host/sdl/) and the headless host for tests and tools (host/headless/). The services
// call it; the game never does.

#include <cstdint>
#include <string_view>

#include "machine/system/frame_time.h"

namespace machine {

class KeyboardBuffer;
class Screen;
class Speaker;

struct TimeOfDay {
  int hours = 12;
  int minutes = 0;
  int seconds = 0;
  int hundredths = 0;
  friend bool operator==(const TimeOfDay&, const TimeOfDay&) = default;
};

// What may end a wait before its deadline.
enum class Wake : std::uint8_t {
  Deadline,  // only the deadline (pacing, tone waits, pauses)
  Key,       // the deadline, or a key in the keyboard buffer (at once if one is already there)
};

inline constexpr std::int64_t kNoDeadline = INT64_MAX;

class Host {
 public:
  virtual ~Host() = default;

  // Services, once, from their constructor: where key presses go, what drains the sound
  // queue, and the screen to present. The references stay valid until the services end.
  virtual void connect(KeyboardBuffer& keys, Speaker& speaker, const Screen& screen) = 0;
  // Services, from their destructor: the references are no longer to be used (the audio
  // callback stops touching the speaker before this returns).
  virtual void disconnect() = 0;

  // Game thread: monotonic time in nanoseconds since the host started (virtual when headless).
  virtual std::int64_t nowNs() = 0;
  // Game thread: the time of day, to the hundredth.
  virtual TimeOfDay timeOfDay() = 0;

  // Game thread: shows the screen's picture if its revision or the blink phase changed since
  // the last present. Cheap when nothing changed.
  virtual void present() = 0;

  // Game thread: blocks until nowNs() >= deadlineNs or, with Wake::Key, a key is in the buffer.
  // Meanwhile it pumps the window's events (key presses go into the buffer, auto-repeat is
  // made here) and keeps the picture presented (blink phases). Never spins. Throws
  // ProgramExit{0} when the window is closed or the program is interrupted.
  virtual void waitUntil(std::int64_t deadlineNs, Wake wake) = 0;

  // Game thread, by System at the head of every main-loop iteration: a point where the
  // headless runner may stop and run script commands. Nothing for the SDL host.
  virtual void atMainLoopHead() {}

  // Game thread: one line for standard error (the fatal error report, "sound is off").
  virtual void writeErrorLine(std::string_view line);
};

}  // namespace machine
