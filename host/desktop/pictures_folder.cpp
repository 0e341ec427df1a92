/*
 * Turns the text of a user-dirs file and two environment values into a pictures folder, without
 * opening a file itself. The text is cut into lines, each is parsed on its own, and the last that
 * parses wins. Only when none does are the environment's folder and then a default under home
 * tried.
 */
#include "host/desktop/pictures_folder.h"

#include <string>

namespace host {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kPicturesKey = "XDG_PICTURES_DIR";
constexpr std::string_view kHome = "$HOME";

std::string_view skipBlanks(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  return text;
}

// The folder one line names, if it is a line of the pictures folder in a form allowed.
std::optional<fs::path> picturesFolderInLine(std::string_view line, const fs::path& home) {
  line = skipBlanks(line);
  if (!line.starts_with(kPicturesKey)) return std::nullopt;
  line = skipBlanks(line.substr(kPicturesKey.size()));
  if (!line.starts_with('=')) return std::nullopt;
  line = skipBlanks(line.substr(1));
  if (!line.starts_with('"')) return std::nullopt;
  line.remove_prefix(1);
  bool inHome = false;
  // The name must end right after $HOME: "$HOMES/x" is not taken as home and, having no leading
  // slash, is turned down below.
  if (line.starts_with(kHome) &&
      (line.size() == kHome.size() || line[kHome.size()] == '/' || line[kHome.size()] == '"')) {
    inHome = true;
    line.remove_prefix(kHome.size());
  } else if (!line.starts_with('/')) {
    return std::nullopt;
  }
  std::string rest;
  for (std::size_t i = 0; i < line.size() && line[i] != '"'; ++i) {
    // Steps onto the character after the backslash, so an escaped quote is added to the path
    // instead of ending it.
    if (line[i] == '\\' && i + 1 < line.size()) ++i;
    rest += line[i];
  }
  if (!inHome) return fs::path(rest);
  // "$HOME/Pictures": the part after the slash, within the home folder.
  while (rest.starts_with('/')) rest.erase(0, 1);
  // With a leading slash left on it, `rest` would be absolute and operator/ would drop the home
  // folder.
  return rest.empty() ? home : home / rest;
}

}  // namespace

std::optional<fs::path> picturesFolderInUserDirs(std::string_view userDirs, const fs::path& home) {
  std::optional<fs::path> folder;
  while (!userDirs.empty()) {
    const std::size_t end = userDirs.find('\n');
    const std::string_view line = userDirs.substr(0, end);
    userDirs.remove_prefix(end == std::string_view::npos ? userDirs.size() : end + 1);
    // The last line that names it holds, as when the file is read line after line.
    if (std::optional<fs::path> named = picturesFolderInLine(line, home)) folder = named;
  }
  return folder;
}

std::optional<fs::path> picturesFolderPath(std::optional<std::string_view> userDirs,
                                           const char* xdgPicturesDir, const char* home) {
  // Home is required first, even when a later source would give an absolute folder.
  if (home == nullptr || home[0] == '\0' || !fs::path(home).is_absolute()) return std::nullopt;
  if (userDirs) {
    if (std::optional<fs::path> folder = picturesFolderInUserDirs(*userDirs, home)) return folder;
  }
  if (xdgPicturesDir != nullptr && fs::path(xdgPicturesDir).is_absolute()) {
    return fs::path(xdgPicturesDir);
  }
  return fs::path(home) / "Pictures";
}

}  // namespace host
