#pragma once
// What the player sets: the one model of the comforts that every host reads and applies, the
// same in the window and the page. Pure values and the rules that change them; where they are
// kept (a file, local storage) is the host's. Game thread, or the host's thread before the game.

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>

namespace host {

// How the picture fills the window: whole multiples then linear for the rest (no blur, no uneven
// pixels), the largest whole multiple alone with black around it, or linear throughout.
enum class ScaleMode : std::uint8_t { Sharp, Integer, Smooth };
// What the letterbox shows: the colour a real monitor's border shows (the background in the
// graphics mode, black in text), or always black.
enum class BorderMode : std::uint8_t { Colour, Black };

// The window's size and place on the desktop, in the desktop's units, once it has been known.
struct WindowPlace {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  friend bool operator==(const WindowPlace&, const WindowPlace&) = default;
};

// A key of the keyboard by its place, numbered as the USB HID keyboard usage page numbers it (4
// is A, 41 Escape, 44 Space, 79 to 82 Right, Left, Down, Up, 224 Left Ctrl): the number that
// SDL's scancodes and the browser's KeyboardEvent.code both stand for. 0 is no key.
using KeyUsage = std::uint16_t;

// The keys of a battle that the player may bind further keys to.
enum class BattleKey : std::uint8_t { Up, Down, Left, Right, Fire };
inline constexpr int kBattleKeyCount = 5;

// What each battle key is bound to: keys that type that battle key's entry (its character and
// scan code) wherever they are pressed, as if it had been pressed. By default just the game's own
// keys, the arrows and Esc, so that nothing changes unless the player asks. Fixed size, so that a
// copy of the settings allocates nothing.
struct KeyBindings {
  static constexpr int kMostKeys = 8;            // keys bound to one battle key
  using Keys = std::array<KeyUsage, kMostKeys>;  // in order; the first 0 ends the list
  std::array<Keys, kBattleKeyCount> keys = {{{82}, {81}, {80}, {79}, {41}}};
  friend bool operator==(const KeyBindings&, const KeyBindings&) = default;
};

// The host's auto-repeat of a held key, as the original machine's typematic rate could be set:
// the first repeat `delayMs` after the press, then `repeatsPer100Seconds` / 100 a second. The
// default is the original machine's own (0.5 s, 10.9 a second).
struct KeyRepeatRate {
  // What a player may set: from a tenth of a second to two before the first repeat (the original
  // machine's own settings were a quarter to a whole second), and from one repeat a second to 50
  // (it had 2 to 30).
  static constexpr int kShortestDelayMs = 100;
  static constexpr int kLongestDelayMs = 2000;
  static constexpr int kFewestRepeatsPer100Seconds = 100;
  static constexpr int kMostRepeatsPer100Seconds = 5000;

  int delayMs = 500;
  int repeatsPer100Seconds = 1090;
  friend bool operator==(const KeyRepeatRate&, const KeyRepeatRate&) = default;
};

struct Settings {
  static constexpr int kLowestVolume = 0;
  static constexpr int kHighestVolume = 100;
  static constexpr int kVolumeStep = 10;

  int volume = kHighestVolume;  // per cent of the full level
  bool muted = false;
  bool fullscreen = false;
  std::optional<WindowPlace> window;  // none until the window has been placed once
  ScaleMode scale = ScaleMode::Sharp;
  BorderMode border = BorderMode::Colour;
  bool pauseOnFocusLoss = true;
  bool recordLastSession = true;
  KeyBindings keys;      // [keys] up, down, left, right, fire
  KeyRepeatRate repeat;  // [keys] repeat_delay_ms, repeats_per_second

  friend bool operator==(const Settings&, const Settings&) = default;
};

// What a run is told to use instead of what is kept (the window's command line): each one given
// holds for that run only and is not kept.
struct SettingsOverrides {
  std::optional<int> volume;
  std::optional<bool> muted;
  std::optional<bool> fullscreen;
  std::optional<ScaleMode> scale;
  std::optional<BorderMode> border;
  std::optional<bool> pauseOnFocusLoss;
  friend bool operator==(const SettingsOverrides&, const SettingsOverrides&) = default;
};

// `settings` with each override that is given put in its place.
Settings overridden(Settings settings, const SettingsOverrides& overrides);

// The settings to keep after the player changed the run's settings from `before` to `after`:
// `kept` with just the settings that changed taken from `after`, so that what an override set
// for the run stays out of the kept settings unless the player changes it.
Settings withPlayerChanges(Settings kept, const Settings& before, const Settings& after);

// Called by a host on its game thread when the player has changed a setting (a host key, the
// window moved or resized), with all of the run's settings as they now are.
using SettingsChanged = std::function<void(const Settings&)>;

// The host keys' volume steps: `steps` (+1 up, -1 down) of 10 (3 dB each), held within 0..100.
constexpr int steppedVolume(int volume, int steps) {
  const int next = volume + steps * Settings::kVolumeStep;
  return next < Settings::kLowestVolume    ? Settings::kLowestVolume
         : next > Settings::kHighestVolume ? Settings::kHighestVolume
                                           : next;
}

// The gain a host's sound output is set to, 0..1, even in loudness: 1 at volume 100 (where the
// loudest sound peaks at -6 dBFS), 3 dB less for each 10 below it, 0 at volume 0 and when muted.
float outputGain(const Settings& settings);

// The names used in the settings file and on the command line ("sharp", "integer", "smooth";
// "colour", "black"), and back; nullopt for a name that is none of them.
std::string_view scaleModeName(ScaleMode mode);
std::optional<ScaleMode> scaleModeNamed(std::string_view name);
std::string_view borderModeName(BorderMode mode);
std::optional<BorderMode> borderModeNamed(std::string_view name);

}  // namespace host
