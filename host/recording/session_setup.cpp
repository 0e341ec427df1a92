/*
 * Chooses what stands between the program and its host: a loaded recording wins over an open
 * writer, and with neither the inner host is used as it is. Loading and opening must come before
 * wrap, which looks at their results when it is called. The finish afterwards has an effect only
 * if wrap made a recorder.
 */
#include "host/recording/session_setup.h"

#include <utility>

#include "host/recording/file_paths.h"
#include "host/recording/program_version.h"
#include "host/recording/recording_format.h"

namespace host {

bool SessionSetup::preparePlayback(const std::filesystem::path& path, std::string& problem) {
  auto loaded = loadRecording(path);
  if (auto* message = std::get_if<std::string>(&loaded)) {
    problem = *message;
    return false;
  }
  playName_ = pathText(path);
  recording_ = std::get<Recording>(std::move(loaded));
  return true;
}

bool SessionSetup::recordInto(std::FILE* file, std::string name, std::string& problem) {
  // One writer serves all the calls, so each adds an output to the same recording.
  if (!writer_) writer_ = std::make_unique<RecordingWriter>();
  return writer_->open(file, std::move(name), programVersion(), problem);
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
