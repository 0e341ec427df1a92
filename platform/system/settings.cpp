/*
 * Converts scale and border modes to their setting names and back; the lookups by name compare
 * against the naming functions, so each spelling stands in one place.
 */
#include "platform/system/settings.h"

namespace platform {

std::string_view scaleModeName(ScaleMode mode) {
  switch (mode) {
    case ScaleMode::Sharp:
      return "sharp";
    case ScaleMode::Integer:
      return "integer";
    case ScaleMode::Smooth:
      return "smooth";
  }
  return "sharp";
}

std::optional<ScaleMode> scaleModeNamed(std::string_view name) {
  // A new mode must join this list too, or its name is not found.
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

}  // namespace platform
