#pragma once
// The files of the player's own (the settings), read and written the system's own way:
// posix/system_files.cpp, windows/system_files.cpp; the build picks one. Errors are errno
// values, as <cerrno> names them on every system. Main or game thread only.

#include <filesystem>
#include <string>
#include <string_view>
#include <variant>

namespace host {

// The whole of the file at `path`, or the error that stopped reading it (ENOENT or ENOTDIR
// when there is none).
std::variant<std::string, int> readWholeFile(const std::filesystem::path& path);

// Puts a file holding `text` in place of `path` (its folder must exist) so that a reader finds
// the old file whole or the new one whole, never a part: a temporary file in the same folder,
// written and flushed to the disk, then renamed over `path`. Lines (ended by \n in `text`) are
// ended the system's way. 0, or the error; the temporary file is gone either way.
int replaceWholeFile(const std::filesystem::path& path, std::string_view text);

}  // namespace host
