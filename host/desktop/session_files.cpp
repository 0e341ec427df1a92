/*
 * Chooses between playing a recording and recording, and hands the session the files it writes
 * into. Playback returns before any file is made. Otherwise the recording asked for comes first,
 * and its failure ends the preparation; the kept session follows, and its failures only warn. With
 * both in use, recordInto is called up to three times, once for each stream.
 */
#include "host/desktop/session_files.h"

#include <cerrno>
#include <cstring>
#include <system_error>
#include <variant>

#include "host/desktop/kept_sessions.h"
#include "host/desktop/system_files.h"

namespace host {

bool prepareSession(const SessionFiles& files, SessionSetup& session,
                    const std::function<void(const std::string&)>& warn, std::string& problem) {
  // A session played back is the recorded one again: nothing is recorded or kept (the file
  // played may well be the last session).
  if (!files.playPath.empty()) return session.preparePlayback(files.playPath, problem);

  if (!files.recordPath.empty()) {
    const std::string name = pathText(files.recordPath);
    const auto refuse = [&](const std::string& why) {
      problem = "cannot record to \"" + name + "\": " + why;
      return false;
    };
    const ExistingFile existing =
        files.replaceRecording ? ExistingFile::Replace : ExistingFile::Keep;
    const std::variant<std::FILE*, int> made = createFile(files.recordPath, existing);
    if (const int* error = std::get_if<int>(&made)) {
      // Nothing the player made is written over unless asked.
      if (*error == EEXIST) return refuse("it is there already (--force writes over it)");
      return refuse(std::strerror(*error));
    }
    std::string why;
    if (!session.recordInto(std::get<std::FILE*>(made), name, why)) {
      std::error_code ignored;
      // Without replaceRecording the file at this path is the one createFile has just made, so
      // removing it takes nothing the player had. With it, an earlier file may have stood there,
      // and the path is left alone.
      if (!files.replaceRecording) std::filesystem::remove(files.recordPath, ignored);
      return refuse(why);
    }
  }

  if (files.stateFolder) {
    std::variant<KeptSession, std::string> kept =
        startKeptSession(*files.stateFolder, files.start, warn);
    if (const std::string* why = std::get_if<std::string>(&kept)) {
      warn("the session is not kept: " + *why);
      // Still a success: the session can run, and a recording asked for above goes on without the
      // kept one.
      return true;
    }
    KeptSession& started = std::get<KeptSession>(kept);
    std::string why;
    if (!session.recordInto(started.file, pathText(started.path), why)) {
      // No return here: the last session's copy is a stream of its own and is tried even when the
      // kept file was refused.
      warn("the session is not kept: \"" + pathText(started.path) + "\": " + why);
    }
    if (started.lastSessionCopy != nullptr &&
        !session.recordInto(started.lastSessionCopy, pathText(started.lastSessionPath), why)) {
      warn("the last session is not kept: \"" + pathText(started.lastSessionPath) + "\": " + why);
    }
  }
  return true;
}

}  // namespace host
