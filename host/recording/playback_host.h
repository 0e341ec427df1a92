#pragma once
// The playback: a host between the services and the real host that gives the program a
// recorded session instead of the outside world. Each key goes into the keyboard buffer at the
// read it entered before, the readings of the time of day come back in their order, and the
// waits for a key last as long as they did, so the session runs again to the pixel at its
// own pace.

#include <cstddef>
#include <cstdint>

#include "host/recording/host_decorator.h"
#include "host/recording/recording.h"
#include "machine/keyboard/keyboard_buffer.h"

namespace host {

// Thrown on the game thread when the program asks for something the recording does not have
// where it asks (an edited file, or one made by a program that plays differently). `line` is
// the line of the recording the playback stood at.
struct PlaybackMismatch {
  int line = 0;
  const char* what = "";
};

class PlaybackHost final : public HostDecorator, private machine::KeyboardBufferHooks {
 public:
  enum class Mode : std::uint8_t {
    // The window: the player's keys are kept from the program (the host's own keys still
    // work), and the program ends (status 0) where the recording ends.
    Window,
    // The runner: keys pass through and, once the recording has ended, the host simply
    // passes every call on, so that a script can go on from where the session stood.
    HandBack,
  };

  // `recording` outlives the host.
  PlaybackHost(machine::Host& inner, const Recording& recording, Mode mode);

  // The whole recording has been given and its end reached (always false before connect).
  bool over();

  void connect(machine::KeyboardBuffer& keys, machine::Speaker& speaker,
               const machine::Screen& screen) override;
  void disconnect() override;
  machine::TimeOfDay timeOfDay() override;
  void waitUntil(std::int64_t deadlineNs, machine::Wake wake) override;
  void atMainLoopHead() override;

 private:
  void keyEntered(machine::Key, std::uint64_t) override {}
  void beforeRead(machine::KeyboardBuffer& buffer) override;
  // Puts in the keys that entered before the coming read: all of them, or (in a wait) those
  // whose time has come.
  void putKeys(bool onlyDue);
  // Where the next key or the end is due on this host's clock: the recorded time plus how far
  // the playback has fallen behind it (a pause, a slow start).
  std::int64_t dueNs(const SessionPoint& point) const { return point.atNs + lagNs_; }
  bool keyAtThisRead() const;
  bool keysLeft() const { return nextKey_ < recording_.keys.size(); }
  // Ends the program (Window) or hands the session back (HandBack) when it is over.
  void endIfOver();
  int lineHere() const;

  const Recording& recording_;
  const Mode mode_;
  machine::KeyboardBuffer* keys_ = nullptr;
  machine::KeyboardBuffer playersKeys_{};  // where the window's keys go in Window mode, and stay
  std::size_t nextKey_ = 0;
  std::size_t nextClock_ = 0;
  std::int64_t lagNs_ = 0;
  bool handedBack_ = false;
};

}  // namespace host
