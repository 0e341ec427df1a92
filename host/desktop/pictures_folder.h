#pragma once
// Where the screenshots go: korvalen/ in the user's pictures folder, the system's own way. On
// POSIX systems the pictures folder is the XDG one, XDG_PICTURES_DIR in
// $XDG_CONFIG_HOME/user-dirs.dirs as xdg-user-dir reads it (posix/pictures_folder.cpp); on
// Windows the known folder Pictures (windows/pictures_folder.cpp). Main thread, at the start.

#include <filesystem>
#include <optional>
#include <string_view>

namespace host {

// The pictures folder that the text of a user-dirs.dirs names, for the home folder `home`: its
// last line XDG_PICTURES_DIR="$HOME/..." (or "$HOME" alone) or XDG_PICTURES_DIR="/...", with
// a backslash taking the character after it as it is, as xdg-user-dirs writes them. None when
// no line names it in one of those forms (a relative path is not one). The text is read as
// data: nothing in it is run.
std::optional<std::filesystem::path> picturesFolderInUserDirs(std::string_view userDirs,
                                                              const std::filesystem::path& home);

// The pictures folder for the text of the user's user-dirs.dirs (none when there is no such
// file) and the values of XDG_PICTURES_DIR and HOME (nullptr when not set): the file's, else
// $XDG_PICTURES_DIR when it is absolute, else ~/Pictures; none without an absolute home.
std::optional<std::filesystem::path> picturesFolderPath(std::optional<std::string_view> userDirs,
                                                        const char* xdgPicturesDir,
                                                        const char* home);

// The folder the screenshots go to: korvalen/ in the user's pictures folder; none when the
// system names no pictures folder.
std::optional<std::filesystem::path> userScreenshotFolder();
// The same place in words, for the help.
extern const char* const kUserScreenshotFolderPlace;

}  // namespace host
