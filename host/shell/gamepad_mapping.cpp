/*
 * Translates pad controls into the same key entries the keyboard gives and feeds them to the
 * shared repeat and buffer. A button goes through padKeyForButton to a PadKey, while the stick
 * goes through StickArrows, which remembers the direction held on each axis and reports only
 * changes. The resulting presses and releases are meant for padKeyPressed and padKeyReleased.
 */
#include "host/shell/gamepad_mapping.h"

#include "host/shell/bound_keys.h"
#include "machine/keyboard/scan_codes.h"

namespace host {

machine::Key keyForPadKey(PadKey key) {
  switch (key) {
    case PadKey::Up:
      return battleKeyEntry(BattleKey::Up);
    case PadKey::Down:
      return battleKeyEntry(BattleKey::Down);
    case PadKey::Left:
      return battleKeyEntry(BattleKey::Left);
    case PadKey::Right:
      return battleKeyEntry(BattleKey::Right);
    case PadKey::Fire:
      return battleKeyEntry(BattleKey::Fire);
    case PadKey::Yes:
      return machine::Key{'y', machine::scan::forCharacter('y')};
    case PadKey::No:
      return machine::Key{'n', machine::scan::forCharacter('n')};
    case PadKey::Enter:
      return machine::Key{13, machine::scan::kEnter};
    case PadKey::Space:
      return machine::Key{' ', machine::scan::kSpace};
  }
  // Reached only by a value outside the enumerators; the switch has no default, so a compiler can
  // warn when a new one lacks its case.
  return machine::Key{};
}

std::optional<PadKey> padKeyForButton(PadButton button) {
  switch (button) {
    case PadButton::DpadUp:
      return PadKey::Up;
    case PadButton::DpadDown:
      return PadKey::Down;
    case PadButton::DpadLeft:
      return PadKey::Left;
    case PadButton::DpadRight:
      return PadKey::Right;
    case PadButton::South:
      return PadKey::Fire;
    case PadButton::North:
      return PadKey::Yes;
    case PadButton::East:
      return PadKey::No;
    case PadButton::Start:
      return PadKey::Enter;
    case PadButton::West:
      return PadKey::Space;
    case PadButton::Back:
      return std::nullopt;
  }
  return std::nullopt;
}

namespace {

// The repeat tells held things apart by number: a host's keys below, the pad's controls here.
constexpr int kFirstPadRepeatKey = 0x10000;

// Press and release must both use this number, or the repeat would not find the control again;
// Fire, the fifth enumerator, gives 0x10004.
int padRepeatKey(PadKey key) {
  return kFirstPadRepeatKey + static_cast<int>(key);
}

}  // namespace

void padKeyPressed(PadKey key, std::int64_t nowNs, machine::KeyRepeat& repeat,
                   machine::KeyboardBuffer& buffer) {
  const machine::Key entry = keyForPadKey(key);
  // The repeat is told of the entry for later, while the push below types the first one at once.
  repeat.press(padRepeatKey(key), entry, nowNs);
  buffer.push(entry);
}

void padKeyReleased(PadKey key, machine::KeyRepeat& repeat) {
  repeat.release(padRepeatKey(key));
}

StickArrows::Change StickArrows::axisMoved(PadAxis axis, int value) {
  std::optional<PadKey>* held = nullptr;
  PadKey lower{};
  PadKey upper{};
  if (axis == PadAxis::LeftX) {
    held = &horizontal_;
    lower = PadKey::Left;
    upper = PadKey::Right;
  } else if (axis == PadAxis::LeftY) {
    held = &vertical_;  // the stick pushed away from the player gives negative values
    lower = PadKey::Up;
    upper = PadKey::Down;
  } else {
    return {};
  }
  std::optional<PadKey> now = *held;
  // Two thresholds keep a stick resting near one of them from flickering. From rest, 12000 presses
  // nothing; 16384 presses Right, 12000 then still holds it, and 10922 releases it. A jump from
  // there to -17000 releases Right and presses Left in one Change.
  if (value >= kPressAt) {
    now = upper;
  } else if (value <= -kPressAt) {
    now = lower;
  } else if ((now == upper && value < kReleaseAt) || (now == lower && value > -kReleaseAt)) {
    now.reset();
  }
  if (now == *held) return {};
  // Built before *held is overwritten, as it needs the old direction as the one released.
  Change change{*held, now};
  *held = now;
  return change;
}

}  // namespace host
