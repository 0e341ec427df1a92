#pragma once
// The screenshots the window saves for the player: PNG files in the screenshot folder
// (pictures_folder.h), named by the local time they were taken,
// korvalen-2026-12-25T21-04-05.png (-2, -3, ... for more in one second), never one written over.
// A screenshot that cannot be saved is told once, on standard error and to the player, not at
// every press: the next ones that fail say nothing until one is saved again. Called on the
// screenshot worker's thread only.

#include <ctime>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace host {

// The file name of screenshot `number` (from 1) taken at `at` (local time).
std::string screenshotFileName(const std::tm& at, int number);

class ScreenshotFiles {
 public:
  // Screenshots go into `folder`, made when the first is saved; none: the system names no
  // place for them. `warn` takes the line for standard error.
  ScreenshotFiles(std::optional<std::filesystem::path> folder,
                  std::function<void(const std::string&)> warn);

  // Saves `png`, a whole PNG file, as the screenshot taken at `at`: true when saved, false when
  // not and the player is to be told (the reason is warned now), none when not and that has
  // been told already.
  std::optional<bool> save(std::string_view png, const std::tm& at);
  // The screenshot could not even be made into a file (`why`): as a save that failed.
  std::optional<bool> failed(const std::string& why);

 private:
  std::optional<std::filesystem::path> folder_;
  std::function<void(const std::string&)> warn_;
  bool failureTold_ = false;
};

}  // namespace host
