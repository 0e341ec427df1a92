#include "host/desktop/kept_sessions.h"

#include <algorithm>
#include <cstring>
#include <string_view>
#include <system_error>
#include <tuple>

#include "host/desktop/system_files.h"
#include "host/desktop/time_stamped_file.h"

namespace host {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kSessionsFolder = "sessions";
constexpr std::string_view kLastSession = "last-session.txt";
// "2026-12-25T21-04-05": the start's part of a session's name.
constexpr std::size_t kStartLength = 19;

// The start's text and the number of a session's file name: ("2026-12-25T21-04-05", 1) for
// "2026-12-25T21-04-05.txt", 2 for "...-2.txt"; none for a name of another form.
std::optional<std::pair<std::string_view, int>> sessionNameParts(std::string_view name) {
  constexpr std::string_view kForm = "dddd-dd-ddTdd-dd-dd";
  if (name.size() < kStartLength + 4 || !name.ends_with(".txt")) return std::nullopt;
  for (std::size_t i = 0; i < kStartLength; ++i) {
    const bool digit = name[i] >= '0' && name[i] <= '9';
    if (kForm[i] == 'd' ? !digit : name[i] != kForm[i]) return std::nullopt;
  }
  const std::string_view rest = name.substr(kStartLength, name.size() - kStartLength - 4);
  if (rest.empty()) return std::pair{name.substr(0, kStartLength), 1};
  // "-N" with N from 2 on, written without leading zeros.
  if (rest.size() < 2 || rest.size() > 5 || rest[0] != '-' || rest[1] == '0') return std::nullopt;
  int number = 0;
  for (const char c : rest.substr(1)) {
    if (c < '0' || c > '9') return std::nullopt;
    number = number * 10 + (c - '0');
  }
  if (number < 2) return std::nullopt;
  return std::pair{name.substr(0, kStartLength), number};
}

// The name of `path`'s last part when it is plain ASCII (every name the program makes is);
// none for any other, which is the player's.
std::optional<std::string> asciiName(const fs::path& path) {
  const fs::path last = path.filename();
  std::string name;
  for (const auto c : last.native()) {
    if (c < 0x20 || c > 0x7e) return std::nullopt;
    name += static_cast<char>(c);
  }
  return name;
}

// Makes last-session.txt the session's file under a second name, put in place by a rename so
// that it is whole at every moment. False where the file system has no such names.
bool linkLastSession(const fs::path& session, const fs::path& last) {
  fs::path linking = last.parent_path() / ".";
  linking += session.filename();
  linking += ".link";
  std::error_code error;
  fs::create_hard_link(session, linking, error);
  if (!error) fs::rename(linking, last, error);
  if (!error) return true;
  fs::remove(linking, error);
  return false;
}

}  // namespace

std::optional<fs::path> stateFolderPath(const char* xdgStateHome, const char* home) {
  const auto absolute = [](const char* path) {
    return path != nullptr && path[0] != '\0' && fs::path(path).is_absolute();
  };
  if (absolute(xdgStateHome)) return fs::path(xdgStateHome) / "korvalen";
  if (absolute(home)) return fs::path(home) / ".local" / "state" / "korvalen";
  return std::nullopt;
}

std::string sessionFileName(const std::tm& start, int number) {
  return timeStampedName("", start, number, ".txt");
}

std::vector<std::string> sessionsToRemove(std::vector<SessionsFolderFile> files,
                                          const SessionLimits& limits) {
  std::erase_if(files, [](const SessionsFolderFile& f) { return !sessionNameParts(f.name); });
  std::sort(files.begin(), files.end(),
            [](const SessionsFolderFile& a, const SessionsFolderFile& b) {
              return sessionNameParts(a.name) > sessionNameParts(b.name);  // newest first
            });
  // The new session is one of those kept.
  int kept = 1;
  std::uintmax_t bytes = 0;
  std::vector<std::string> removed;
  for (const SessionsFolderFile& file : files) {
    if (kept < limits.mostSessions && bytes + file.bytes <= limits.mostBytes) {
      ++kept;
      bytes += file.bytes;
    } else {
      removed.push_back(file.name);
    }
  }
  return removed;
}

std::variant<KeptSession, std::string> startKeptSession(
    const fs::path& stateFolder, const std::tm& start,
    const std::function<void(const std::string&)>& warn, const SessionLimits& limits) {
  const fs::path folder = stateFolder / kSessionsFolder;
  std::error_code error;
  fs::create_directories(folder, error);
  if (error) return "cannot make \"" + pathText(folder) + "\": " + error.message();

  std::vector<SessionsFolderFile> files;
  for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    std::error_code ignored;
    const std::optional<std::string> name = asciiName(it->path());
    if (!name || !it->is_regular_file(ignored)) continue;
    files.push_back(SessionsFolderFile{*name, it->file_size(ignored)});
  }
  for (const std::string& name : sessionsToRemove(std::move(files), limits)) {
    fs::remove(folder / name, error);  // one that stays is removed at a later start
  }

  KeptSession session;
  std::variant<NewFile, std::string> made = createTimeStampedFile(folder, "", start, ".txt");
  if (std::string* problem = std::get_if<std::string>(&made)) return std::move(*problem);
  session.file = std::get<NewFile>(made).file;
  session.path = std::get<NewFile>(made).path;

  session.lastSessionPath = stateFolder / kLastSession;
  if (!linkLastSession(session.path, session.lastSessionPath)) {
    // A copy written beside the session. The old last-session.txt may be another session's
    // file under a second name: it is taken away, never emptied.
    std::string problem;
    if (fs::remove(session.lastSessionPath, error); error) {
      problem = error.message();
    } else {
      const std::variant<std::FILE*, int> made =
          createFile(session.lastSessionPath, ExistingFile::Keep);
      if (const int* failed = std::get_if<int>(&made)) {
        problem = std::strerror(*failed);
      } else {
        session.lastSessionCopy = std::get<std::FILE*>(made);
      }
    }
    if (!problem.empty()) {
      warn("the last session is not in \"" + pathText(session.lastSessionPath) + "\": " + problem +
           " (it is in \"" + pathText(session.path) + "\")");
    }
  }
  return session;
}

}  // namespace host
