#pragma once
// The sessions the window program keeps for the player in its state folder
// (~/.local/state/korvalen/, %LOCALAPPDATA%\korvalen\): sessions/ holds one recording a
// session, named by the local time it started, the newest 50 and never more than 20 MB
// together; last-session.txt is the newest of them. Main thread, before the window opens.

#include <cstdint>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace host {

// The state folder for the values of XDG_STATE_HOME and HOME (nullptr when not set):
// $XDG_STATE_HOME/korvalen, or ~/.local/state/korvalen when XDG_STATE_HOME is not set, empty or
// relative; none when neither gives a place.
std::optional<std::filesystem::path> stateFolderPath(const char* xdgStateHome, const char* home);

struct SessionLimits {
  int mostSessions = 50;
  std::uintmax_t mostBytes = std::uintmax_t{20} << 20;
};

// The file name of a session started at `start` (local time): "2026-12-25T21-04-05.txt" for
// `number` 1, and "2026-12-25T21-04-05-2.txt", "-3", ... for later sessions started in the same
// second.
std::string sessionFileName(const std::tm& start, int number);

// A file in the sessions folder: its name and size.
struct SessionsFolderFile {
  std::string name;
  std::uintmax_t bytes = 0;
};

// Which of `files` (the sessions folder's, in any order) to remove before a new session starts,
// so that with it at most `limits.mostSessions` are kept and those kept hold at most
// `limits.mostBytes`: newest first, each session is kept while it still fits. A file not named
// as sessionFileName names one (the player's own) is never removed nor counted.
std::vector<std::string> sessionsToRemove(std::vector<SessionsFolderFile> files,
                                          const SessionLimits& limits);

// What a new kept session is recorded into, for the caller to hand on (and so to close).
struct KeptSession {
  std::FILE* file = nullptr;  // the session's own file in sessions/
  std::filesystem::path path;
  // last-session.txt, written as a copy where the file system cannot give the session's file a
  // second name (a hard link); nullptr when it is that second name.
  std::FILE* lastSessionCopy = nullptr;
  std::filesystem::path lastSessionPath;
};

// Starts a session kept in `stateFolder`: makes the folders, removes what sessionsToRemove says,
// makes the session's file under the first name of its second that no file has (so that two
// programs started in one second each get their own), and puts last-session.txt in place
// whole. The problem when no session can be kept; `warn` is told when only the last session's
// name could not be renewed.
std::variant<KeptSession, std::string> startKeptSession(
    const std::filesystem::path& stateFolder, const std::tm& start,
    const std::function<void(const std::string&)>& warn, const SessionLimits& limits = {});

}  // namespace host
