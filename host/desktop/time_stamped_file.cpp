/*
 * Builds names from a time and a number and makes the first file whose name is free.
 * createTimeStampedFile does not look before it makes: it asks createFile for each name with Keep
 * and takes EEXIST as the sign to go on, which leaves no gap for another program to take the name.
 */
#include "host/desktop/time_stamped_file.h"

#include <array>
#include <cerrno>
#include <cstring>

#include "host/desktop/system_files.h"

namespace host {

namespace {

// More files than this made in one second are not told apart: the last one is refused.
constexpr int kMostInOneSecond = 1000;

}  // namespace

std::string timeStampedName(std::string_view prefix, const std::tm& at, int number,
                            std::string_view extension) {
  std::array<char, 32> text{};
  // A four-digit year gives 19 characters and the ending zero, well within the 32.
  std::strftime(text.data(), text.size(), "%Y-%m-%dT%H-%M-%S", &at);
  std::string name(prefix);
  name += text.data();
  if (number > 1) name += "-" + std::to_string(number);
  name += extension;
  return name;
}

std::variant<NewFile, std::string> createTimeStampedFile(const std::filesystem::path& folder,
                                                         std::string_view prefix, const std::tm& at,
                                                         std::string_view extension) {
  NewFile made;
  for (int number = 1; number <= kMostInOneSecond; ++number) {
    made.path = folder / timeStampedName(prefix, at, number, extension);
    const std::variant<std::FILE*, int> file = createFile(made.path, ExistingFile::Keep);
    if (const int* problem = std::get_if<int>(&file)) {
      // With the plain name and -2 taken, number 3 gets the file. Any other error, such as a
      // missing folder, ends the search at once.
      if (*problem == EEXIST) continue;
      return "cannot make \"" + pathText(made.path) + "\": " + std::strerror(*problem);
    }
    made.file = std::get<std::FILE*>(file);
    return made;
  }
  // The path is that of the last name tried, the one ending in -1000 before the extension.
  return "cannot make \"" + pathText(made.path) + "\": " + std::strerror(EEXIST);
}

}  // namespace host
