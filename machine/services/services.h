#pragma once
// The one emulated machine and the services over it, bound to a host. Created once by main (or a
// test, or a tool) before the program starts, and kept until it ends.

#include "machine/keyboard/keyboard.h"
#include "machine/keyboard/keyboard_buffer.h"
#include "machine/screen/screen.h"
#include "machine/services/system.h"
#include "machine/sound/sound.h"
#include "machine/sound/sound_queue.h"
#include "machine/sound/speaker.h"
#include "machine/system/host.h"

namespace machine {

class Services {
 public:
  explicit Services(Host& host);
  ~Services();
  Services(const Services&) = delete;
  Services& operator=(const Services&) = delete;

  Host& host() { return host_; }
  KeyboardBuffer& keyboardBuffer() { return keyboardBuffer_; }
  SoundQueue& soundQueue() { return soundQueue_; }
  Speaker& speaker() { return speaker_; }

 private:
  Host& host_;
  KeyboardBuffer keyboardBuffer_{};
  SoundQueue soundQueue_{};
  Speaker speaker_{soundQueue_};

 public:
  Screen screen;
  Sound sound;
  Keyboard keyboard;
  System system;
};

}  // namespace machine
