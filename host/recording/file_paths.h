#pragma once
// Files named the same way on every system: a path made from the UTF-8 text of a command line
// or a script, the UTF-8 text of a path for a message, and a C stream opened from a path. On
// Windows a path is UTF-16 and the narrow file calls read the ANSI code page, so a name outside
// it only opens through the wide calls: posix/file_paths.cpp, windows/file_paths.cpp; the build
// picks one.

#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>

namespace host {

// The path that UTF-8 `text` names (on POSIX systems its bytes as they are, UTF-8 or not).
// Any thread.
std::filesystem::path pathFromUtf8(std::string_view text);

// The UTF-8 text of `path`, for the player's messages. Any thread.
std::string pathText(const std::filesystem::path& path);

// fopen of `path` in `mode` (fopen's modes), by its full name on every system: nullptr with
// errno set when it cannot be opened. Main thread, before the program starts.
std::FILE* openFile(const std::filesystem::path& path, const char* mode);

}  // namespace host
