#pragma once
// The one device model and the services over it, bound to a host. Created once by main (or a
// test, or a tool) before the program starts, and kept until it ends.

#include "platform/keyboard/keyboard.h"
#include "platform/keyboard/keyboard_buffer.h"
#include "platform/screen/screen.h"
#include "platform/services/system.h"
#include "platform/sound/sound.h"
#include "platform/sound/sound_queue.h"
#include "platform/sound/speaker.h"
#include "platform/system/host.h"

namespace platform {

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

}  // namespace platform
