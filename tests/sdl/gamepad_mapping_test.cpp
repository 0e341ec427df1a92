#include <gtest/gtest.h>

#include <optional>

#include "host/sdl/gamepad.h"
#include "host/sdl/sdl_keys.h"
#include "machine/keyboard/keyboard_buffer.h"
#include "machine/keyboard/scan_codes.h"

namespace host {
namespace {

TEST(Gamepad, buttonsStandForTheKeysTheScreensAskFor) {
  struct Case {
    int button;
    machine::Key key;
  };
  const Case cases[] = {
      {SDL_CONTROLLER_BUTTON_DPAD_UP, machine::Key{0, machine::scan::kUp}},
      {SDL_CONTROLLER_BUTTON_DPAD_DOWN, machine::Key{0, machine::scan::kDown}},
      {SDL_CONTROLLER_BUTTON_DPAD_LEFT, machine::Key{0, machine::scan::kLeft}},
      {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, machine::Key{0, machine::scan::kRight}},
      {SDL_CONTROLLER_BUTTON_A, machine::Key{27, machine::scan::kEsc}},  // south: fire
      {SDL_CONTROLLER_BUTTON_Y, machine::Key{'y', 21}},                  // north: yes
      {SDL_CONTROLLER_BUTTON_B, machine::Key{'n', 49}},                  // east: no
      {SDL_CONTROLLER_BUTTON_START, machine::Key{13, machine::scan::kEnter}},
      {SDL_CONTROLLER_BUTTON_X, machine::Key{' ', machine::scan::kSpace}},  // west: any key
  };
  for (const Case& c : cases) {
    const std::optional<PadKey> pad = padKeyForButton(c.button);
    ASSERT_TRUE(pad) << c.button;
    EXPECT_EQ(keyForPadKey(*pad), c.key) << c.button;
  }
  for (int button :
       {SDL_CONTROLLER_BUTTON_BACK, SDL_CONTROLLER_BUTTON_GUIDE, SDL_CONTROLLER_BUTTON_LEFTSHOULDER,
        SDL_CONTROLLER_BUTTON_RIGHTSTICK, SDL_CONTROLLER_BUTTON_INVALID}) {
    EXPECT_FALSE(padKeyForButton(button)) << button;
  }
}

TEST(Gamepad, leftStickPressesAnArrowPastHalfWayAndReleasesItNearTheMiddle) {
  using Change = StickArrows::Change;
  struct Step {
    int axis;
    int value;
    std::optional<PadKey> released;
    std::optional<PadKey> pressed;
  };
  const int x = SDL_CONTROLLER_AXIS_LEFTX;
  const int y = SDL_CONTROLLER_AXIS_LEFTY;
  const Step steps[] = {
      {x, 12000, {}, {}},                           // not yet half way
      {x, 20000, {}, PadKey::Right},                // pressed
      {x, 32767, {}, {}},                           // held: nothing new
      {x, 12000, {}, {}},                           // back, but not near the middle
      {x, 9000, PadKey::Right, {}},                 // released
      {x, -17000, {}, PadKey::Left},                // the other way
      {x, 20000, PadKey::Left, PadKey::Right},      // straight across
      {y, -32768, {}, PadKey::Up},                  // pushed away: up, the x arrow still held
      {y, 32767, PadKey::Up, PadKey::Down},         //
      {y, 0, PadKey::Down, {}},                     //
      {SDL_CONTROLLER_AXIS_RIGHTX, 32767, {}, {}},  // another stick: nothing
      {SDL_CONTROLLER_AXIS_TRIGGERLEFT, 32767, {}, {}},
  };
  StickArrows stick;
  int n = 0;
  for (const Step& s : steps) {
    const Change change = stick.axisMoved(s.axis, s.value);
    EXPECT_EQ(change.released, s.released) << "step " << n;
    EXPECT_EQ(change.pressed, s.pressed) << "step " << n;
    ++n;
  }
}

TEST(Gamepad, aHeldControlRepeatsAsAHeldKeyAndAKeyTakesTheRepeatOver) {
  constexpr std::int64_t ms = 1'000'000;
  KeyTranslator keys;
  machine::KeyboardBuffer buffer;
  const machine::Key right = keyForPadKey(PadKey::Right);
  keys.padDown(static_cast<int>(PadKey::Right), right, 0, buffer);
  EXPECT_EQ(buffer.size(), 1);
  EXPECT_EQ(keys.nextRepeatNs(), machine::KeyRepeat::kDelayNs);
  keys.repeatDue(machine::KeyRepeat::kDelayNs, buffer);
  EXPECT_EQ(buffer.size(), 2);
  // Another control's release leaves the held one repeating; its own release stops it.
  keys.padUp(static_cast<int>(PadKey::Left));
  EXPECT_LT(keys.nextRepeatNs(), machine::KeyRepeat::kDelayNs + 100 * ms);
  keys.padUp(static_cast<int>(PadKey::Right));
  EXPECT_EQ(keys.nextRepeatNs(), INT64_MAX);
  // A keyboard key going down takes over from a held control, and the control's later release
  // does not stop the key's repeat.
  keys.padDown(static_cast<int>(PadKey::Up), keyForPadKey(PadKey::Up), 0, buffer);
  SDL_KeyboardEvent down{};
  down.type = SDL_KEYDOWN;
  down.keysym.scancode = SDL_SCANCODE_DOWN;
  down.keysym.sym = SDLK_DOWN;
  keys.keyDown(down, 10 * ms, buffer);
  keys.padUp(static_cast<int>(PadKey::Up));
  EXPECT_EQ(keys.nextRepeatNs(), 10 * ms + machine::KeyRepeat::kDelayNs);
  // The pad's controls are told apart from the keyboard's keys with the same number.
  keys.padUp(SDL_SCANCODE_DOWN);
  EXPECT_EQ(keys.nextRepeatNs(), 10 * ms + machine::KeyRepeat::kDelayNs);
}

}  // namespace
}  // namespace host
