#pragma once
// Settings with every one of them other than its default: a change of any field shows.

#include "platform/system/settings.h"

namespace testing_support {

inline platform::Settings everySettingChanged() {
  platform::Settings s;
  s.volume = 30;
  s.muted = true;
  s.fullscreen = true;
  s.window = platform::WindowPlace{-40, 25, 1280, 960};
  s.scale = platform::ScaleMode::Integer;
  s.border = platform::BorderMode::Black;
  s.pauseOnFocusLoss = false;
  s.recordLastSession = false;
  return s;
}

}  // namespace testing_support
