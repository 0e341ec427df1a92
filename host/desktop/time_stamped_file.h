#pragma once
// Files named by the local time they were made, as the player's sessions and screenshots are:
// a prefix, the time as 2026-12-25T21-04-05 (in order as text, and without the colons some file
// systems refuse), -2, -3, ... for a second file and more in one second, and the extension.
// Nothing is written over: a name that is taken is passed by. Main thread, or a worker's.

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <string>
#include <string_view>
#include <variant>

namespace host {

// The name of file `number` (from 1) made at `at`: "korvalen-2026-12-25T21-04-05.png" for
// prefix "korvalen-", extension ".png" and number 1, "korvalen-2026-12-25T21-04-05-2.png" for 2.
std::string timeStampedName(std::string_view prefix, const std::tm& at, int number,
                            std::string_view extension);

// A file made for writing, for the caller to fclose, and its path.
struct NewFile {
  std::FILE* file = nullptr;
  std::filesystem::path path;
};

// Makes in `folder` (which must exist) the file of the first of timeStampedName's names for
// `at` that nothing has, as the system decides while it makes it, so that two programs at once
// each get their own. The file, or the problem: "cannot make "<path>": <why>".
std::variant<NewFile, std::string> createTimeStampedFile(const std::filesystem::path& folder,
                                                         std::string_view prefix, const std::tm& at,
                                                         std::string_view extension);

}  // namespace host
