/*
 * Formats each recorded event into one shared line buffer, gathers the lines in a larger one and
 * hands each batch to the open outputs in turn. Headers skip the gathering, so an output joins the
 * list only once its header is through. The first failed write ends the whole recording: the
 * output's name is kept, the outputs are closed, and later lines are dropped because the count of
 * outputs is zero.
 */
#include "host/recording/recording_writer.h"

#include <cerrno>
#include <cstring>
#include <utility>

#include "host/recording/file_paths.h"

namespace host {

RecordingWriter::~RecordingWriter() {
  flush();
  closeAll();
}

bool RecordingWriter::open(const std::filesystem::path& path, std::string_view programVersion,
                           std::string& problem) {
  // Binary: the same bytes on every system, so that a recording made on Windows (where text
  // mode would end its lines with CR LF) plays anywhere.
  std::FILE* file = openFile(path, "wb");
  if (file == nullptr) {
    problem = std::strerror(errno);
    return false;
  }
  return open(file, pathText(path), programVersion, problem);
}

bool RecordingWriter::open(std::FILE* file, std::string name, std::string_view programVersion,
                           std::string& problem) {
  if (files_ == kMostFiles) {
    problem = "too many recordings at once";
    std::fclose(file);
    return false;
  }
  return start(Output{file, nullptr, std::move(name)}, programVersion, problem);
}

bool RecordingWriter::open(RecordingSink& sink, std::string_view name,
                           std::string_view programVersion, std::string& problem) {
  if (files_ == kMostFiles) {
    problem = "too many recordings at once";
    return false;
  }
  return start(Output{nullptr, &sink, std::string(name)}, programVersion, problem);
}

bool RecordingWriter::start(Output output, std::string_view programVersion, std::string& problem) {
  const std::size_t length = formatHeader(programVersion, line_);
  // The header goes through at once: an output that cannot take it is an error now, not later.
  if (!put(output, line_.data(), length)) {
    // The reason is read before fclose, which may set errno itself.
    problem = output.file != nullptr ? std::strerror(errno) : "it does not take the recording";
    if (output.file != nullptr) std::fclose(output.file);
    return false;
  }
  outputs_[static_cast<std::size_t>(files_)] = std::move(output);
  ++files_;
  return true;
}

bool RecordingWriter::put(Output& output, const char* bytes, std::size_t length) {
  if (output.sink != nullptr) return output.sink->write(std::string_view(bytes, length));
  // fwrite may only fill the C library's buffer; fflush makes a full disk show here rather than at
  // a later write.
  return std::fwrite(bytes, 1, length, output.file) == length && std::fflush(output.file) == 0;
}

void RecordingWriter::key(const RecordedKey& key) {
  append(formatKeyLine(key, line_));
}

void RecordingWriter::clock(const RecordedClock& clock) {
  append(formatClockLine(clock, line_));
}

void RecordingWriter::end(const SessionPoint& end) {
  append(formatEndLine(end, line_));
}

void RecordingWriter::append(std::size_t length) {
  if (files_ == 0) return;
  // Makes room first, so that a line is not split between batches: with 32700 bytes waiting, an
  // 80-byte line would reach 32780, past the 32768 there are, so the 32700 go out.
  if (pendingLength_ + length > pending_.size()) flush();
  std::memcpy(pending_.data() + pendingLength_, line_.data(), length);
  pendingLength_ += length;
}

bool RecordingWriter::flush() {
  if (files_ == 0) return failedPath_.empty();
  for (int i = 0; i < files_; ++i) {
    Output& output = outputs_[static_cast<std::size_t>(i)];
    if (!put(output, pending_.data(), pendingLength_)) {
      failedPath_ = output.path;
      // Outputs before this one already have the batch; those after it go without.
      closeAll();
      break;
    }
  }
  pendingLength_ = 0;
  return failedPath_.empty();
}

void RecordingWriter::closeAll() {
  for (int i = 0; i < files_; ++i) {
    std::FILE* file = outputs_[static_cast<std::size_t>(i)].file;
    if (file != nullptr) std::fclose(file);
  }
  // The count alone marks outputs as open: the old file pointers stay in the array, and zero here
  // keeps a second call, as from the destructor, from closing them twice.
  files_ = 0;
}

}  // namespace host
