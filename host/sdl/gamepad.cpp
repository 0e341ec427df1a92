#include "host/sdl/gamepad.h"

#include "host/sdl/sdl_keys.h"
#include "machine/keyboard/scan_codes.h"

namespace host {

namespace {

StickArrows::Change padChange(PadKey key, bool down) {
  StickArrows::Change change;
  (down ? change.pressed : change.released) = key;
  return change;
}

}  // namespace

machine::Key keyForPadKey(PadKey key) {
  switch (key) {
    case PadKey::Up:
      return machine::Key{0, machine::scan::kUp};
    case PadKey::Down:
      return machine::Key{0, machine::scan::kDown};
    case PadKey::Left:
      return machine::Key{0, machine::scan::kLeft};
    case PadKey::Right:
      return machine::Key{0, machine::scan::kRight};
    case PadKey::Fire:
      return machine::Key{27, machine::scan::kEsc};
    case PadKey::Yes:
      return machine::Key{'y', machine::scan::forCharacter('y')};
    case PadKey::No:
      return machine::Key{'n', machine::scan::forCharacter('n')};
    case PadKey::Enter:
      return machine::Key{13, machine::scan::kEnter};
    case PadKey::Space:
      return machine::Key{' ', machine::scan::kSpace};
  }
  return machine::Key{};
}

std::optional<PadKey> padKeyForButton(int button) {
  switch (button) {
    case SDL_CONTROLLER_BUTTON_DPAD_UP:
      return PadKey::Up;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
      return PadKey::Down;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
      return PadKey::Left;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
      return PadKey::Right;
    case SDL_CONTROLLER_BUTTON_A:
      return PadKey::Fire;
    case SDL_CONTROLLER_BUTTON_Y:
      return PadKey::Yes;
    case SDL_CONTROLLER_BUTTON_B:
      return PadKey::No;
    case SDL_CONTROLLER_BUTTON_START:
      return PadKey::Enter;
    case SDL_CONTROLLER_BUTTON_X:
      return PadKey::Space;
    default:
      return std::nullopt;
  }
}

StickArrows::Change StickArrows::axisMoved(int axis, int value) {
  std::optional<PadKey>* held = nullptr;
  PadKey lower{};
  PadKey upper{};
  if (axis == SDL_CONTROLLER_AXIS_LEFTX) {
    held = &horizontal_;
    lower = PadKey::Left;
    upper = PadKey::Right;
  } else if (axis == SDL_CONTROLLER_AXIS_LEFTY) {
    held = &vertical_;  // the stick pushed away from the player gives negative values
    lower = PadKey::Up;
    upper = PadKey::Down;
  } else {
    return {};
  }
  std::optional<PadKey> now = *held;
  if (value >= kPressAt) {
    now = upper;
  } else if (value <= -kPressAt) {
    now = lower;
  } else if ((now == upper && value < kReleaseAt) || (now == lower && value > -kReleaseAt)) {
    now.reset();
  }
  if (now == *held) return {};
  Change change{*held, now};
  *held = now;
  return change;
}

void Gamepads::handle(const SDL_Event& event, std::int64_t nowNs, bool paused, KeyTranslator& keys,
                      machine::KeyboardBuffer* buffer) {
  StickArrows::Change change;
  switch (event.type) {
    case SDL_CONTROLLERDEVICEADDED: {
      for (Pad& pad : pads_) {
        if (pad.controller != nullptr) continue;
        pad.controller = SDL_GameControllerOpen(event.cdevice.which);
        if (pad.controller != nullptr) {
          pad.id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad.controller));
          if (find(pad.id) != &pad) {  // already open (the event came twice)
            SDL_GameControllerClose(pad.controller);
            pad = Pad{};
          }
        }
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
      if (const std::optional<PadKey> key = padKeyForButton(event.cbutton.button)) {
        change = padChange(*key, event.type == SDL_CONTROLLERBUTTONDOWN);
      }
      break;
    case SDL_CONTROLLERAXISMOTION:
      if (Pad* pad = find(event.caxis.which); pad != nullptr) {
        change = pad->stick.axisMoved(event.caxis.axis, event.caxis.value);
      }
      break;
    default:
      return;
  }
  if (change.released) keys.padUp(static_cast<int>(*change.released));
  if (change.pressed && !paused && buffer != nullptr) {
    keys.padDown(static_cast<int>(*change.pressed), keyForPadKey(*change.pressed), nowNs, *buffer);
  }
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
