#pragma once
// What a program's main puts around its host for one session: the playback of a recording, or
// the recording of the session into the files it is to be kept in. Everything that can fail is
// done before the window opens.

#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "host/recording/playback_host.h"
#include "host/recording/recording.h"
#include "host/recording/recording_host.h"
#include "host/recording/recording_writer.h"

namespace host {

class SessionSetup {
 public:
  // Main, before the window opens: reads the recording at `path` to play. False with the
  // message in `problem` when it is bad; a session played back is recorded nowhere.
  bool preparePlayback(const std::filesystem::path& path, std::string& problem);

  // Main, before the window opens: the session is recorded into `file` (opened for writing
  // bytes as they are; owned from now on), which messages call `name`. False with the reason in
  // `problem` when not even the header could be written.
  bool recordInto(std::FILE* file, std::string name, std::string& problem);

  // The host the services are to be bound to: `inner`, or a playback or recorder over it. Called
  // once after the preparation; the result lives as long as this object.
  machine::Host& wrap(machine::Host& inner);

  // Main, after the program: the recording's end line is written and flushed.
  void finish();

  // The message for a recording that did not fit the program as it played.
  std::string mismatchMessage(const PlaybackMismatch& mismatch) const;

 private:
  std::string playName_;  // the recording played, in UTF-8 for the messages
  std::optional<Recording> recording_;
  std::unique_ptr<RecordingWriter> writer_;
  std::unique_ptr<PlaybackHost> playback_;
  std::unique_ptr<RecordingHost> recorder_;
};

}  // namespace host
