/*
 * Turns SDL controller events into key presses and releases. Each open controller has a slot with
 * its own stick state, and button and axis events find it by SDL's instance id; those of a
 * controller without a slot do nothing. Buttons and sticks both end in one Change, which the tail
 * of handle passes to the translator.
 */
#include "host/sdl/gamepad.h"

#include "host/sdl/sdl_keys.h"

namespace host {

namespace {

StickArrows::Change padChange(PadKey key, bool down) {
  StickArrows::Change change;
  (down ? change.pressed : change.released) = key;
  return change;
}

}  // namespace

std::optional<PadButton> padButtonFor(int button) {
  switch (button) {
    case SDL_CONTROLLER_BUTTON_A:
      return PadButton::South;
    case SDL_CONTROLLER_BUTTON_B:
      return PadButton::East;
    case SDL_CONTROLLER_BUTTON_X:
      return PadButton::West;
    case SDL_CONTROLLER_BUTTON_Y:
      return PadButton::North;
    case SDL_CONTROLLER_BUTTON_START:
      return PadButton::Start;
    case SDL_CONTROLLER_BUTTON_BACK:
      return PadButton::Back;
    case SDL_CONTROLLER_BUTTON_DPAD_UP:
      return PadButton::DpadUp;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
      return PadButton::DpadDown;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
      return PadButton::DpadLeft;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
      return PadButton::DpadRight;
    default:
      // Shoulders, stick clicks and the guide button end here and change no key.
      return std::nullopt;
  }
}

PadAxis padAxisFor(int axis) {
  switch (axis) {
    case SDL_CONTROLLER_AXIS_LEFTX:
      return PadAxis::LeftX;
    case SDL_CONTROLLER_AXIS_LEFTY:
      return PadAxis::LeftY;
    default:
      return PadAxis::Other;
  }
}

void Gamepads::handle(const SDL_Event& event, std::int64_t nowNs, bool paused, KeyTranslator& keys,
                      machine::KeyboardBuffer* buffer) {
  StickArrows::Change change;
  switch (event.type) {
    case SDL_CONTROLLERDEVICEADDED: {
      for (Pad& pad : pads_) {
        if (pad.controller != nullptr) continue;
        // For an added device, which is an index into SDL's list; removal, button and axis events
        // carry the instance id instead, so the id is asked for after opening.
        pad.controller = SDL_GameControllerOpen(event.cdevice.which);
        if (pad.controller != nullptr) {
          pad.id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad.controller));
          // find returns the first slot with this id, so a match in an earlier slot means a second
          // open; the close gives back just that one, as SDL counts opens.
          if (find(pad.id) != &pad) {  // already open (the event came twice)
            SDL_GameControllerClose(pad.controller);
            pad = Pad{};
          }
        }
        // Only the first free slot is tried; with four controllers open, a fifth is ignored.
        break;
      }
      return;
    }
    case SDL_CONTROLLERDEVICEREMOVED:
      if (Pad* pad = find(event.cdevice.which); pad != nullptr) {
        SDL_GameControllerClose(pad->controller);
        *pad = Pad{};
        keys.focusLost();  // what it held is let go
      }
      return;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
      if (find(event.cbutton.which) == nullptr) return;
      if (const std::optional<PadButton> button = padButtonFor(event.cbutton.button)) {
        if (const std::optional<PadKey> key = padKeyForButton(*button)) {
          change = padChange(*key, event.type == SDL_CONTROLLERBUTTONDOWN);
        }
      }
      break;
    case SDL_CONTROLLERAXISMOTION:
      if (Pad* pad = find(event.caxis.which); pad != nullptr) {
        change = pad->stick.axisMoved(padAxisFor(event.caxis.axis), event.caxis.value);
      }
      break;
    default:
      return;
  }
  // The release goes first, so that a stick change carrying both does not hold two keys at once. A
  // pause stops only the press; otherwise a key let go during it would stay held.
  if (change.released) keys.padUp(*change.released);
  if (change.pressed && !paused && buffer != nullptr) keys.padDown(*change.pressed, nowNs, *buffer);
}

Gamepads::Pad* Gamepads::find(SDL_JoystickID id) {
  for (Pad& pad : pads_) {
    if (pad.controller != nullptr && pad.id == id) return &pad;
  }
  return nullptr;
}

void Gamepads::closeAll() {
  for (Pad& pad : pads_) {
    if (pad.controller != nullptr) SDL_GameControllerClose(pad.controller);
    pad = Pad{};
  }
}

int Gamepads::count() const {
  int n = 0;
  for (const Pad& pad : pads_) n += pad.controller != nullptr ? 1 : 0;
  return n;
}

}  // namespace host
