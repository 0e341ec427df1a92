#pragma once
// What a program's main puts around its host for one session: the playback of a recording, or
// the recording of the session into the file asked for and into the last session kept for the
// player. Everything that can fail is done in prepare, before the window opens.

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "host/recording/playback_host.h"
#include "host/recording/recording.h"
#include "host/recording/recording_host.h"
#include "host/recording/recording_writer.h"

namespace host {

struct SessionRequest {
  std::filesystem::path recordPath;       // --record FILE, empty when not asked
  std::filesystem::path playPath;         // --play FILE, empty when not asked
  std::filesystem::path lastSessionPath;  // empty when the settings say not to keep it
};

// Where the last session is kept: $XDG_STATE_HOME/korvalen/last-session.txt, else
// $HOME/.local/state/korvalen/last-session.txt; empty when neither is set (or not absolute,
// which the base directory rules ignore).
std::filesystem::path lastSessionPath(const char* xdgStateHome, const char* home);

class SessionSetup {
 public:
  using Warn = std::function<void(std::string_view)>;

  // Main, before the window opens: reads the recording to play (a bad one is the error) or
  // opens the files to record into (the one asked for must open; the last session only warns
  // through `warn` when it cannot be kept). False with the message in `problem`.
  bool prepare(const SessionRequest& request, const Warn& warn, std::string& problem);

  // The host the services are to be bound to: `inner`, or a playback or recorder over it. Called
  // once after prepare; the result lives as long as this object.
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
