#include "host/recording/session_setup.h"

#include <filesystem>
#include <system_error>

#include "host/recording/file_paths.h"
#include "host/recording/program_version.h"
#include "host/recording/recording_format.h"

namespace host {

std::filesystem::path lastSessionPath(const char* xdgStateHome, const char* home) {
  const auto absolute = [](const char* path) { return path != nullptr && path[0] == '/'; };
  if (absolute(xdgStateHome)) {
    return std::filesystem::path(xdgStateHome) / "korvalen" / "last-session.txt";
  }
  if (absolute(home)) {
    return std::filesystem::path(home) / ".local" / "state" / "korvalen" / "last-session.txt";
  }
  return {};
}

bool SessionSetup::prepare(const SessionRequest& request, const Warn& warn, std::string& problem) {
  if (!request.playPath.empty()) {
    if (!request.recordPath.empty()) {
      problem = "--record and --play cannot go together";
      return false;
    }
    auto loaded = loadRecording(request.playPath);
    if (auto* message = std::get_if<std::string>(&loaded)) {
      problem = *message;
      return false;
    }
    playName_ = utf8Name(request.playPath);
    recording_ = std::get<Recording>(std::move(loaded));
    // A session played back is the recorded one again: the last session is left as it was
    // (it may well be the file being played).
    return true;
  }
  writer_ = std::make_unique<RecordingWriter>();
  if (!request.recordPath.empty() &&
      !writer_->open(request.recordPath, programVersion(), problem)) {
    problem = "cannot record to \"" + utf8Name(request.recordPath) + "\": " + problem;
    return false;
  }
  if (!request.lastSessionPath.empty()) {
    std::error_code error;
    std::filesystem::create_directories(request.lastSessionPath.parent_path(), error);
    std::string reason = error ? error.message() : std::string();
    if (!error) writer_->open(request.lastSessionPath, programVersion(), reason);
    if (!reason.empty()) {
      warn("the last session is not kept: \"" + utf8Name(request.lastSessionPath) +
           "\": " + reason);
    }
  }
  return true;
}

machine::Host& SessionSetup::wrap(machine::Host& inner) {
  if (recording_) {
    playback_ = std::make_unique<PlaybackHost>(inner, *recording_, PlaybackHost::Mode::Window);
    return *playback_;
  }
  if (writer_ && writer_->anyOpen()) {
    recorder_ = std::make_unique<RecordingHost>(inner, *writer_);
    return *recorder_;
  }
  return inner;
}

void SessionSetup::finish() {
  if (recorder_) recorder_->finish();
}

std::string SessionSetup::mismatchMessage(const PlaybackMismatch& mismatch) const {
  return playName_ + ": line " + std::to_string(mismatch.line) + ": " + mismatch.what +
         " (the recording does not fit this program)";
}

}  // namespace host
