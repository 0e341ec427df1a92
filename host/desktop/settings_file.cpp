/*
 * Finds the place of the settings text and reads, replaces or sets aside the file there.
 * settingsFilePath works out the path, and desktopSettingsStore wraps a path in a
 * SettingsFileStore or falls back to memory. The store holds only the path, no text, so each read
 * and write goes to the disk. Failures come back as words in the results, not as exceptions from
 * the file calls.
 */
#include "host/desktop/settings_file.h"

#include <cerrno>
#include <string>
#include <system_error>
#include <utility>

#include "host/desktop/system_files.h"
#include "host/desktop/user_paths.h"
#include "host/shell/memory_settings_store.h"

namespace host {

namespace fs = std::filesystem;

namespace {

std::string describe(int error) {
  // The generic category is the one whose numbers are errno values, which is what readWholeFile
  // and replaceWholeFile return.
  return std::generic_category().message(error);
}

// A path as the player reads it: UTF-8 on every system.
std::string shown(const fs::path& path) {
  // u8string gives char8_t units, which std::string does not take directly; they are copied one by
  // one, unchanged.
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}

}  // namespace

std::optional<fs::path> settingsFilePath(const char* xdgConfigHome, const char* home) {
  if (xdgConfigHome != nullptr && *xdgConfigHome != '\0') {
    const fs::path base(xdgConfigHome);
    // With "/cfg" the result is /cfg/korvalen/settings.toml. A relative value such as "cfg" falls
    // through to HOME, so the place never depends on the working directory through this variable.
    if (base.is_absolute()) return base / "korvalen" / "settings.toml";
  }
  if (home != nullptr && *home != '\0') {
    return fs::path(home) / ".config" / "korvalen" / "settings.toml";
  }
  return std::nullopt;
}

SettingsFileStore::SettingsFileStore(fs::path path) : path_(std::move(path)) {}

std::string SettingsFileStore::where() const {
  return shown(path_);
}

StoredSettingsText SettingsFileStore::read() {
  auto contents = readWholeFile(path_);
  if (const int* error = std::get_if<int>(&contents)) {
    // ENOTDIR means that something on the way to the file is not a folder, so the file cannot
    // exist either. Other errors are Unreadable, which keeps a file that is there from passing for
    // none.
    if (*error == ENOENT || *error == ENOTDIR) return {};  // none kept yet
    return {StoredSettingsText::State::Unreadable, {}, describe(*error)};
  }
  return {StoredSettingsText::State::Kept, std::get<std::string>(std::move(contents)), {}};
}

SettingsStoreResult SettingsFileStore::write(std::string_view text) {
  std::error_code made;
  // replaceWholeFile puts its temporary file in this folder, so the folder must exist before the
  // call.
  fs::create_directories(path_.parent_path(), made);
  if (made) return {false, describe(made.value())};
  if (const int error = replaceWholeFile(path_, text); error != 0) return {false, describe(error)};
  return {true, {}};
}

SettingsStoreResult SettingsFileStore::keepAside() {
  constexpr int kTries = 1000;
  const std::u8string name = path_.filename().u8string();
  for (int n = 0; n < kTries; ++n) {
    const std::string aside = asideName(std::string(name.begin(), name.end()), n);
    const fs::path candidate =
        path_.parent_path() / fs::path(std::u8string(aside.begin(), aside.end()));
    std::error_code error;
    // symlink_status does not follow links, so a link to nothing counts as a taken name. So does a
    // candidate whose status cannot be read.
    if (fs::symlink_status(candidate, error).type() != fs::file_type::not_found) continue;
    // A copy leaves the file in its place, so that nothing is lost if the write after it fails.
    if (fs::copy_file(path_, candidate, fs::copy_options::none, error)) return {true, aside};
    if (error == std::errc::file_exists) continue;  // made meanwhile by someone else
    // What cannot be copied is moved aside instead (over a part of a copy, if any was made).
    fs::rename(path_, candidate, error);
    if (!error) return {true, aside};
    return {false, error.message()};
  }
  // Reached only when all 1000 names were passed by as taken.
  return {false, std::make_error_code(std::errc::file_exists).message()};
}

std::unique_ptr<SettingsStore> desktopSettingsStore(
    const std::optional<fs::path>& path, const std::function<void(std::string_view line)>& warn) {
  if (path) return std::make_unique<SettingsFileStore>(*path);
  // An empty std::function throws when called, so a caller may leave the warning out.
  if (warn) {
    warn(std::string("no place to keep the settings (") + kNoUserSettingsFileReason +
         "); using the defaults");
  }
  return std::make_unique<MemorySettingsStore>("the settings");
}

}  // namespace host
