#include <gtest/gtest.h>

#include <optional>

#include "host/sdl/gamepad.h"
#include "host/sdl/sdl_keys.h"
#include "machine/keyboard/keyboard_buffer.h"

namespace host {
namespace {

TEST(Gamepad, sdlsButtonsAndAxesAreTheShellsByTheirPlace) {
  struct Case {
    int button;
    std::optional<PadButton> expected;
  };
  const Case cases[] = {
      {SDL_CONTROLLER_BUTTON_A, PadButton::South},
      {SDL_CONTROLLER_BUTTON_B, PadButton::East},
      {SDL_CONTROLLER_BUTTON_X, PadButton::West},
      {SDL_CONTROLLER_BUTTON_Y, PadButton::North},
      {SDL_CONTROLLER_BUTTON_START, PadButton::Start},
      {SDL_CONTROLLER_BUTTON_BACK, PadButton::Back},
      {SDL_CONTROLLER_BUTTON_DPAD_UP, PadButton::DpadUp},
      {SDL_CONTROLLER_BUTTON_DPAD_DOWN, PadButton::DpadDown},
      {SDL_CONTROLLER_BUTTON_DPAD_LEFT, PadButton::DpadLeft},
      {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, PadButton::DpadRight},
      {SDL_CONTROLLER_BUTTON_GUIDE, std::nullopt},
      {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, std::nullopt},
      {SDL_CONTROLLER_BUTTON_RIGHTSTICK, std::nullopt},
      {SDL_CONTROLLER_BUTTON_INVALID, std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(padButtonFor(c.button), c.expected) << c.button;
  EXPECT_EQ(padAxisFor(SDL_CONTROLLER_AXIS_LEFTX), PadAxis::LeftX);
  EXPECT_EQ(padAxisFor(SDL_CONTROLLER_AXIS_LEFTY), PadAxis::LeftY);
  EXPECT_EQ(padAxisFor(SDL_CONTROLLER_AXIS_RIGHTX), PadAxis::Other);
  EXPECT_EQ(padAxisFor(SDL_CONTROLLER_AXIS_TRIGGERLEFT), PadAxis::Other);
}

TEST(Gamepad, aHeldControlRepeatsAsAHeldKeyAndAKeyTakesTheRepeatOver) {
  constexpr std::int64_t ms = 1'000'000;
  KeyTranslator keys;
  machine::KeyboardBuffer buffer;
  keys.padDown(PadKey::Right, 0, buffer);
  EXPECT_EQ(buffer.size(), 1);
  EXPECT_EQ(keys.nextRepeatNs(), machine::KeyRepeat::kDelayNs);
  keys.repeatDue(machine::KeyRepeat::kDelayNs, buffer);
  EXPECT_EQ(buffer.size(), 2);
  // Another control's release leaves the held one repeating; its own release stops it.
  keys.padUp(PadKey::Left);
  EXPECT_LT(keys.nextRepeatNs(), machine::KeyRepeat::kDelayNs + 100 * ms);
  keys.padUp(PadKey::Right);
  EXPECT_EQ(keys.nextRepeatNs(), INT64_MAX);
  // A keyboard key going down takes over from a held control, and the control's later release
  // does not stop the key's repeat.
  keys.padDown(PadKey::Up, 0, buffer);
  SDL_KeyboardEvent down{};
  down.type = SDL_KEYDOWN;
  down.keysym.scancode = SDL_SCANCODE_DOWN;
  down.keysym.sym = SDLK_DOWN;
  keys.keyDown(down, 10 * ms, buffer);
  keys.padUp(PadKey::Up);
  EXPECT_EQ(keys.nextRepeatNs(), 10 * ms + machine::KeyRepeat::kDelayNs);
  // The pad's controls are told apart from the keyboard's keys with the same number: A is
  // scancode 4, as fire is the pad's key 4.
  ASSERT_EQ(static_cast<int>(PadKey::Fire), SDL_SCANCODE_A);
  down.keysym.scancode = SDL_SCANCODE_A;
  down.keysym.sym = SDLK_a;
  keys.keyDown(down, 20 * ms, buffer);
  keys.textInput("a", buffer);
  keys.padUp(PadKey::Fire);
  EXPECT_EQ(keys.nextRepeatNs(), 20 * ms + machine::KeyRepeat::kDelayNs);
}

}  // namespace
}  // namespace host
