#pragma once
// Writes a recording as the session goes, to up to three files (the one asked for, the session
// kept for the player, and the last session where it cannot be a second name of that one) or to a
// sink that keeps it elsewhere (a page's storage), through a buffer made before the program
// starts: nothing is allocated while a game runs.

#include <array>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>

#include "host/recording/recording.h"
#include "host/recording/recording_format.h"

namespace host {

// Where a recording goes when it is not a file: the page hands its lines to the browser.
class RecordingSink {
 public:
  // The writer's flush, game thread: the next bytes of the recording, in order. False when they
  // cannot be kept; the writer then stops writing, as for a file that cannot be written.
  virtual bool write(std::string_view bytes) = 0;

 protected:
  ~RecordingSink() = default;
};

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
  // The same into `sink` (which outlives the writer), called `name` in the messages.
  bool open(RecordingSink& sink, std::string_view name, std::string_view programVersion,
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
  struct Output {  // a file or a sink
    std::FILE* file = nullptr;
    RecordingSink* sink = nullptr;
    std::string path;  // the file's path, or the sink's name
  };

  // Takes `output` on with the header written to it; false (and `output` closed) when it
  // cannot take it.
  bool start(Output output, std::string_view programVersion, std::string& problem);
  // Writes `length` bytes through to `output`; false when they did not all go.
  static bool put(Output& output, const char* bytes, std::size_t length);
  void append(std::size_t length);
  void closeAll();
  std::array<Output, kMostFiles> outputs_{};
  int files_ = 0;
  std::array<char, 32768> pending_{};
  std::size_t pendingLength_ = 0;
  std::array<char, kLongestRecordingLine> line_{};
  std::string failedPath_;
};

}  // namespace host
