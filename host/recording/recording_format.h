#pragma once
// The recording file, version 1: lines of text, written as the session goes.
//
//   korvalen-recording 1
//   program korvalen 1.1.0
//   clock 0 0.000123456 21:07:43.12
//   key 415 7.016666667 32 57
//   end 9120 152.400000000
//
// After the two header lines, one line a key (`key READS SECONDS CHARACTER SCANCODE`) or a
// time-of-day reading (`clock READS SECONDS HH:MM:SS.CC`) in the order the program took them,
// and last the end (`end READS SECONDS`). READS is the number of keyboard-buffer reads made
// before it, SECONDS the host's time since the start, to the nanosecond; both never decrease.
// Blank lines and lines starting with '#' are comments.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <variant>

#include "host/recording/recording.h"

namespace host {

inline constexpr std::string_view kRecordingFormatName = "korvalen-recording";
inline constexpr int kRecordingFormatVersion = 1;
// A line longer than this is no line of a recording (the longest real one is under 60).
inline constexpr std::size_t kLongestRecordingLine = 200;
inline constexpr std::size_t kLongestProgramVersion = 64;

struct RecordingError {
  int line = 0;  // 1-based; the line after the last when the file ends too soon
  std::string message;
};

// Reads a whole recording; the first bad line is the error. Any input, any size.
std::variant<Recording, RecordingError> parseRecording(std::string_view text);

// The recording in `path`, or "<path>: line N: <what is wrong>" (or "<path>: <reason>" when it
// cannot be read), the path in UTF-8.
std::variant<Recording, std::string> loadRecording(const std::filesystem::path& path);

// The lines as the writer makes them, each with its '\n', into `out`; they return the length
// written. `out` must hold kLongestRecordingLine characters. No allocation.
std::size_t formatHeader(std::string_view programVersion, std::span<char> out);
std::size_t formatKeyLine(const RecordedKey& key, std::span<char> out);
std::size_t formatClockLine(const RecordedClock& clock, std::span<char> out);
std::size_t formatEndLine(const SessionPoint& end, std::span<char> out);

}  // namespace host
