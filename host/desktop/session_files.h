#pragma once
// The files the window program records a session into, or plays: the file --record names (never
// one that is there already, unless --force says so), the session kept for the player, or the
// recording --play names. Main thread, before the window opens.

#include <ctime>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "host/recording/session_setup.h"

namespace host {

struct SessionFiles {
  std::filesystem::path recordPath;  // --record FILE; empty when not asked
  bool replaceRecording = false;     // --force: a file at recordPath is written over
  std::filesystem::path playPath;    // --play FILE; empty when not asked
  // The state folder the sessions are kept in (kept_sessions.h); none: no session is kept.
  std::optional<std::filesystem::path> stateFolder;
  std::tm start{};  // the session's start, local time: its kept file's name
};

// Prepares `session` for what `files` say: the recording to play read, or the files to record
// into made. False with the message in `problem` when the recording to play is bad or the file
// to record into cannot be made (or is there and not to be replaced); a session that cannot be
// kept only warns through `warn`.
bool prepareSession(const SessionFiles& files, SessionSetup& session,
                    const std::function<void(const std::string&)>& warn, std::string& problem);

}  // namespace host
