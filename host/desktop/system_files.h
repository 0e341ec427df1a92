#pragma once
// The files of the player's own (the settings, the recordings), read and written the system's
// own way:
// posix/system_files.cpp, windows/system_files.cpp; the build picks one. Errors are errno
// values, as <cerrno> names them on every system. Main or game thread only.

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <variant>

// pathText, the UTF-8 text of a path for messages, is the recordings' too.
#include "host/recording/file_paths.h"

namespace host {

// The whole of the file at `path`, or the error that stopped reading it (ENOENT or ENOTDIR
// when there is none).
std::variant<std::string, int> readWholeFile(const std::filesystem::path& path);

// Puts a file holding `text` in place of `path` (its folder must exist) so that a reader finds
// the old file whole or the new one whole, never a part: a temporary file in the same folder,
// written and flushed to the disk, then renamed over `path`. Lines (ended by \n in `text`) are
// ended the system's way. 0, or the error; the temporary file is gone either way.
int replaceWholeFile(const std::filesystem::path& path, std::string_view text);

// What createFile does with a file that is at the path already.
enum class ExistingFile : std::uint8_t { Keep, Replace };

// A new file at `path` (its folder must exist), opened for writing bytes as they are, for the
// caller to fclose. Keep: EEXIST when anything is at `path` (a file, a folder, a link to nothing),
// as the system decides while it makes the file, so that two programs never both get one name.
// Replace: a file there is emptied. The file, or the error.
std::variant<std::FILE*, int> createFile(const std::filesystem::path& path, ExistingFile existing);

}  // namespace host
