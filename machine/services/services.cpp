/*
 * Wires the services to one another and keeps them connected to the host while they exist.
 */
#include "machine/services/services.h"

namespace machine {

Services::Services(Host& host)
    : host_(host),
      sound(host, soundQueue_, speaker_),
      keyboard(host, keyboardBuffer_, screen, sound),
      system(host, screen, sound) {
  host_.connect(keyboardBuffer_, speaker_, screen);
  screen.setBellSink(&sound);
}

Services::~Services() {
  // Members are destroyed only after this body, so they still exist here.
  host_.disconnect();
}

}  // namespace machine
