/*
 * Saves finished PNG bytes under a time-stamped name and decides whether a failure is told. save
 * goes from folder to file to bytes, and a step that goes wrong ends in failed, which warns only
 * when failureTold_ is not yet set. A screenshot saved clears that flag, so the next failure is
 * told again.
 */
#include "host/desktop/screenshot_files.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <system_error>
#include <utility>
#include <variant>

#include "host/desktop/system_files.h"
#include "host/desktop/time_stamped_file.h"

namespace host {

namespace {

constexpr std::string_view kPrefix = "korvalen-";
constexpr std::string_view kExtension = ".png";

// Writes all of `bytes` to `file` and closes it; 0, or the error.
int writeAndClose(std::FILE* file, std::string_view bytes) {
  // The stream calls may fail without setting errno. Clearing it first keeps an old value from
  // being reported, and EIO stands in when it is still 0, so that a failure never returns 0.
  errno = 0;
  const bool written =
      std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size() && std::fflush(file) == 0;
  const int error = written ? 0 : (errno != 0 ? errno : EIO);
  // The stream is closed whatever happened before; an error from closing counts only when the
  // writing went well, so the first error is the one told.
  if (std::fclose(file) != 0 && written) return errno != 0 ? errno : EIO;
  return error;
}

}  // namespace

std::string screenshotFileName(const std::tm& at, int number) {
  return timeStampedName(kPrefix, at, number, kExtension);
}

ScreenshotFiles::ScreenshotFiles(std::optional<std::filesystem::path> folder,
                                 std::function<void(const std::string&)> warn)
    : folder_(std::move(folder)), warn_(std::move(warn)) {}

std::optional<bool> ScreenshotFiles::failed(const std::string& why) {
  // Three failures in a row give false, none, none; after a screenshot is saved, the next failure
  // gives false again.
  if (failureTold_) return std::nullopt;
  failureTold_ = true;
  warn_("the screenshot is not saved: " + why);
  return false;
}

std::optional<bool> ScreenshotFiles::save(std::string_view png, const std::tm& at) {
  if (!folder_) return failed("the system names no pictures folder");
  std::error_code error;
  // A folder that is there already is no error, so this can run at every save.
  std::filesystem::create_directories(*folder_, error);
  if (error) return failed("cannot make \"" + pathText(*folder_) + "\": " + error.message());
  std::variant<NewFile, std::string> made =
      createTimeStampedFile(*folder_, kPrefix, at, kExtension);
  if (const std::string* problem = std::get_if<std::string>(&made)) return failed(*problem);
  const NewFile& file = std::get<NewFile>(made);
  // writeAndClose has closed the stream even when it fails, so the file can be removed by its
  // path.
  if (const int problem = writeAndClose(file.file, png); problem != 0) {
    std::filesystem::remove(file.path, error);  // no part of a picture is left for one
    return failed("cannot write \"" + pathText(file.path) + "\": " + std::strerror(problem));
  }
  failureTold_ = false;
  return true;
}

}  // namespace host
