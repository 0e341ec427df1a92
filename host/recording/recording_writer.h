#pragma once
// Writes a recording as the session goes, to up to three files (the one asked for, the session
// kept for the player, and the last session where it cannot be a second name of that one), through
// a buffer made before the program starts: nothing is allocated while a game runs.

#include <array>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>

#include "host/recording/recording.h"
#include "host/recording/recording_format.h"

namespace host {

class RecordingWriter {
 public:
  static constexpr int kMostFiles = 3;

  RecordingWriter() = default;
  ~RecordingWriter();
  RecordingWriter(const RecordingWriter&) = delete;
  RecordingWriter& operator=(const RecordingWriter&) = delete;

  // Main, before the program starts: creates (or empties) `path` and writes the header lines
  // to it. False with the reason in `problem` when it cannot be written.
  bool open(const std::filesystem::path& path, std::string_view programVersion,
            std::string& problem);
  // The same for `file`, opened for writing bytes as they are by the caller and owned from now
  // on (closed here when false too); `name` is how a failure names it.
  bool open(std::FILE* file, std::string name, std::string_view programVersion,
            std::string& problem);
  bool anyOpen() const { return files_ > 0; }

  // The recorder, game thread. Lines wait in the buffer until flush (or until it fills).
  void key(const RecordedKey& key);
  void clock(const RecordedClock& clock);
  void end(const SessionPoint& end);
  // Writes the waiting lines through to the files. False once any write failed: the files
  // are then closed and nothing more is written; `failedPath` says which (in UTF-8).
  bool flush();
  const std::string& failedPath() const { return failedPath_; }

 private:
  void append(std::size_t length);
  void closeAll();

  struct Output {
    std::FILE* file = nullptr;
    std::string path;
  };
  std::array<Output, kMostFiles> outputs_{};
  int files_ = 0;
  std::array<char, 32768> pending_{};
  std::size_t pendingLength_ = 0;
  std::array<char, kLongestRecordingLine> line_{};
  std::string failedPath_;
};

}  // namespace host
