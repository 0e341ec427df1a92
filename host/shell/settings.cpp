/*
 * Turns the player's settings into names, a sound gain and merged copies. Names are looked up by
 * trying each mode's own name, so both directions share one spelling. The merges work on copies:
 * overrides go on top for a run, and later only the player's changes go back.
 */
#include "host/shell/settings.h"

#include <algorithm>
#include <cmath>

namespace host {

std::string_view scaleModeName(ScaleMode mode) {
  switch (mode) {
    case ScaleMode::Sharp:
      return "sharp";
    case ScaleMode::Integer:
      return "integer";
    case ScaleMode::Smooth:
      return "smooth";
  }
  // Reached only by a value outside the enum.
  return "sharp";
}

std::optional<ScaleMode> scaleModeNamed(std::string_view name) {
  for (const ScaleMode mode : {ScaleMode::Sharp, ScaleMode::Integer, ScaleMode::Smooth}) {
    if (name == scaleModeName(mode)) return mode;
  }
  return std::nullopt;
}

std::string_view borderModeName(BorderMode mode) {
  return mode == BorderMode::Black ? "black" : "colour";
}

std::optional<BorderMode> borderModeNamed(std::string_view name) {
  for (const BorderMode mode : {BorderMode::Colour, BorderMode::Black}) {
    if (name == borderModeName(mode)) return mode;
  }
  return std::nullopt;
}

float outputGain(const Settings& settings) {
  // Without the clamp a volume above 100 would give a gain above 1.
  const int volume = std::clamp(settings.volume, Settings::kLowestVolume, Settings::kHighestVolume);
  if (settings.muted || volume == 0) return 0.0f;
  // Volume 50 is 15 dB down, a gain of about 0.18.
  const float decibelsDown = static_cast<float>(Settings::kHighestVolume - volume) * 3.0f / 10.0f;
  return std::pow(10.0f, -decibelsDown / 20.0f);
}

Settings overridden(Settings settings, const SettingsOverrides& overrides) {
  if (overrides.volume) settings.volume = *overrides.volume;
  if (overrides.muted) settings.muted = *overrides.muted;
  if (overrides.fullscreen) settings.fullscreen = *overrides.fullscreen;
  if (overrides.scale) settings.scale = *overrides.scale;
  if (overrides.border) settings.border = *overrides.border;
  if (overrides.pauseOnFocusLoss) settings.pauseOnFocusLoss = *overrides.pauseOnFocusLoss;
  return settings;
}

Settings withPlayerChanges(Settings kept, const Settings& before, const Settings& after) {
  const auto take = [&](auto Settings::*field) {
    // Compares the run's two states, not the kept one: with 80 kept and 50 overridden, a change of
    // mute alone leaves 80 kept.
    if (before.*field != after.*field) kept.*field = after.*field;
  };
  // Each field of Settings needs a line here, or the player's change to it is not kept.
  take(&Settings::volume);
  take(&Settings::muted);
  take(&Settings::fullscreen);
  take(&Settings::window);
  take(&Settings::scale);
  take(&Settings::border);
  take(&Settings::pauseOnFocusLoss);
  take(&Settings::recordLastSession);
  take(&Settings::keys);
  take(&Settings::repeat);
  return kept;
}

}  // namespace host
