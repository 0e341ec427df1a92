#pragma once
// Settings with every one of them other than its default: a change of any field shows.

#include "host/shell/settings.h"

namespace testing_support {

inline host::Settings everySettingChanged() {
  host::Settings s;
  s.volume = 30;
  s.muted = true;
  s.fullscreen = true;
  s.window = host::WindowPlace{-40, 25, 1280, 960};
  s.scale = host::ScaleMode::Integer;
  s.border = host::BorderMode::Black;
  s.pauseOnFocusLoss = false;
  s.recordLastSession = false;
  s.keys.keys[static_cast<int>(host::BattleKey::Up)] = {82, 26};  // Up, W
  s.keys.keys[static_cast<int>(host::BattleKey::Fire)] = {
      41, 44, 224, 49, 50, 52, 92, 98};  // eight, with \ and '
  s.repeat = host::KeyRepeatRate{250, 2025};
  return s;
}

}  // namespace testing_support
