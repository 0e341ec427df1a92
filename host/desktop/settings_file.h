#pragma once
// Where the window program keeps the player's settings: the shell's settings text in a TOML file
// in the user's configuration folder, read once at the start and written whole, atomically,
// whenever the player changes a setting; a file that had problems is copied aside before it is
// first written anew. Game thread (or main before the game starts) only.

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>

#include "host/shell/settings_store.h"

namespace host {

// The settings file for the values of XDG_CONFIG_HOME and HOME (nullptr when not set):
// $XDG_CONFIG_HOME/korvalen/settings.toml, or ~/.config/korvalen/settings.toml when
// XDG_CONFIG_HOME is not set, empty or relative; none when neither gives a place.
std::optional<std::filesystem::path> settingsFilePath(const char* xdgConfigHome, const char* home);

class SettingsFileStore final : public SettingsStore {
 public:
  // The file at `path`; its folder is made when it is first written.
  explicit SettingsFileStore(std::filesystem::path path);

  // The file's path.
  std::string where() const override;
  // None when there is no file (nor its folder) yet.
  StoredSettingsText read() override;
  // A temporary file in the same folder, flushed to the disk, then renamed over the file, so
  // that the file is always whole; the folder is made first when it is missing.
  SettingsStoreResult write(std::string_view text) override;
  // Copies the file to settings.toml.bad (or .bad.1, .bad.2, ... when that is taken), byte for
  // byte; a file that cannot be copied (a folder, a file that cannot be read) is renamed so.
  SettingsStoreResult keepAside() override;

 private:
  std::filesystem::path path_;
};

// The store of the desktop's settings: the file at `path`; with no place for one, the run's
// memory alone, after one warning through `warn`.
std::unique_ptr<SettingsStore> desktopSettingsStore(
    const std::optional<std::filesystem::path>& path,
    const std::function<void(std::string_view line)>& warn);

}  // namespace host
