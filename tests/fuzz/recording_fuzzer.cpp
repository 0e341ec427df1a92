// The recording reader on any bytes: it never crashes, and what it reads back from a file it
// accepted is what the writer writes again and reads back the same.

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <variant>

#include "host/recording/recording_format.h"

namespace {

// The recording without the line numbers, which a file's comments move.
host::Recording withoutLines(host::Recording recording) {
  for (auto& key : recording.keys) key.point.line = 0;
  for (auto& clock : recording.clocks) clock.point.line = 0;
  recording.end.line = 0;
  return recording;
}

std::string written(const host::Recording& recording) {
  std::array<char, host::kLongestRecordingLine> line{};
  std::string text(line.data(), host::formatHeader(recording.programVersion, line));
  // The reader keeps keys and clocks apart; the writer's order among them is the file's.
  std::size_t key = 0, clock = 0;
  while (key < recording.keys.size() || clock < recording.clocks.size()) {
    const bool keyFirst = clock == recording.clocks.size() ||
                          (key < recording.keys.size() &&
                           recording.keys[key].point.line < recording.clocks[clock].point.line);
    text += keyFirst
                ? std::string(line.data(), host::formatKeyLine(recording.keys[key++], line))
                : std::string(line.data(), host::formatClockLine(recording.clocks[clock++], line));
  }
  text += std::string(line.data(), host::formatEndLine(recording.end, line));
  return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const auto read = host::parseRecording(text);
  if (const auto* error = std::get_if<host::RecordingError>(&read)) {
    if (error->line < 1 || error->message.empty()) std::abort();
    return 0;
  }
  const auto& recording = std::get<host::Recording>(read);
  const auto again = host::parseRecording(written(recording));
  const auto* reread = std::get_if<host::Recording>(&again);
  if (reread == nullptr || withoutLines(*reread) != withoutLines(recording)) std::abort();
  return 0;
}
