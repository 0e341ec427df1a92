#pragma once
// Where the window keeps the player's settings from run to run, and how: a TOML file in the
// user's configuration folder, read once at the start and written whole, atomically, whenever
// the player changes a setting. A file that cannot be read is never lost: it is moved aside.
// Game thread (or main before the game starts) only.

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "host/shell/settings.h"

namespace host {

// The settings file for the values of XDG_CONFIG_HOME and HOME (nullptr when not set):
// $XDG_CONFIG_HOME/korvalen/settings.toml, or ~/.config/korvalen/settings.toml when
// XDG_CONFIG_HOME is not set, empty or relative; none when neither gives a place.
std::optional<std::filesystem::path> settingsFilePath(const char* xdgConfigHome, const char* home);

// What is wrong in a settings text: the line it is on (1 the first; 0 the whole text) and what.
struct SettingsTextProblem {
  int line = 0;
  std::string what;
};

// The settings a text gives: each key that is missing keeps its default, keys this version
// does not know are ignored (a later version may have written them), and a key with a value
// it cannot take makes the whole text a problem.
std::variant<Settings, SettingsTextProblem> readSettingsText(std::string_view text);

// The text of `settings`, made from `previous` (a text readSettingsText took, or empty) so that
// the keys this version does not know stay as they were.
std::string settingsText(const Settings& settings, std::string_view previous);

class SettingsFile {
 public:
  // Says one line to the player (main writes it after "korvalen: " on standard error).
  using Warn = std::function<void(std::string_view line)>;

  // The file at `path` (none: no place to keep settings), warning through `warn`.
  SettingsFile(std::optional<std::filesystem::path> path, Warn warn);

  // The kept settings, read at the start of a run. No file yet: the defaults. No place, or a
  // file that cannot be read or taken: the defaults and one warning; such a file is moved
  // aside to settings.toml.bad (or .bad.1, .bad.2, ... when that is taken), and when it cannot
  // be moved it is left alone and nothing is written over it in this run.
  Settings load();

  // Writes `settings` in place of the file: a temporary file in the same folder, flushed to
  // the disk, then renamed over it, so that the file is always whole. Called by the host after
  // the player changed a setting. false when it could not be written; the first such failure
  // in a run warns, later ones are quiet.
  bool save(const Settings& settings);

  const std::optional<std::filesystem::path>& path() const { return path_; }

 private:
  void warnOnce(std::string_view line);

  std::optional<std::filesystem::path> path_;
  Warn warn_;
  std::string keptText_;  // the text read or last written, whose unknown keys a save keeps
  bool writable_ = true;
  bool warned_ = false;
};

}  // namespace host
