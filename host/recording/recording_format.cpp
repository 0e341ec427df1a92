/*
 * Reads recordings from text and writes their lines. loadRecording takes a whole file into memory
 * and gives it to parseRecording, where a Parser checks the two header lines and then turns each
 * further line into an event, stopping at the first error. The parsing helpers take words off the
 * front of a string_view and report bad input by an empty optional or a message. The format
 * functions build on the put helpers, which write at a pointer without checking for room and
 * return the length, so the caller's buffer must be large enough.
 */
#include "host/recording/recording_format.h"

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <optional>

#include "host/recording/file_paths.h"

namespace host {

namespace {

constexpr std::int64_t kNsPerSecondValue = 1'000'000'000;
// Larger files are refused unread: hours of play take a few megabytes.
constexpr long kLargestRecordingBytes = 256L * 1024 * 1024;

// The next space-separated word of `rest`, taken off it; empty at the end.
std::string_view nextWord(std::string_view& rest) {
  // Only spaces separate words; a tab stays part of one and makes it fail later.
  const std::size_t start = rest.find_first_not_of(' ');
  if (start == std::string_view::npos) {
    rest = {};
    return {};
  }
  rest.remove_prefix(start);
  // The last word has no space after it: find gives npos, and min turns that into the length left.
  const std::size_t end = std::min(rest.find(' '), rest.size());
  const std::string_view word = rest.substr(0, end);
  rest.remove_prefix(end);
  return word;
}

// Digits only, no sign, within `limit`.
std::optional<std::uint64_t> unsignedNumber(std::string_view word, std::uint64_t limit) {
  // The largest 64-bit value has 20 digits, so anything longer is refused, even if it is only
  // leading zeros.
  if (word.empty() || word.size() > 20) return std::nullopt;
  for (const char c : word) {
    if (c < '0' || c > '9') return std::nullopt;
  }
  std::uint64_t value = 0;
  const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
  // Twenty digits can still overflow: 18446744073709551616 is one too many, and from_chars reports
  // it as an error.
  if (error != std::errc{} || end != word.data() + word.size() || value > limit) {
    return std::nullopt;
  }
  return value;
}

// SECONDS: whole seconds, optionally a point and up to nine decimals, as nanoseconds.
std::optional<std::int64_t> secondsAsNs(std::string_view word) {
  const std::size_t point = word.find('.');
  // Without a point this is the whole word. For ".5" it is empty and is refused, so a digit must
  // stand before the point.
  const std::string_view whole = word.substr(0, point);
  const auto seconds = unsignedNumber(whole, 9'000'000'000ULL);  // well within int64 ns
  if (!seconds) return std::nullopt;
  std::int64_t ns = static_cast<std::int64_t>(*seconds) * kNsPerSecondValue;
  if (point == std::string_view::npos) return ns;
  const std::string_view fraction = word.substr(point + 1);
  if (fraction.empty() || fraction.size() > 9) return std::nullopt;
  const auto digits = unsignedNumber(fraction, 999'999'999);
  if (!digits) return std::nullopt;
  std::int64_t scaled = static_cast<std::int64_t>(*digits);
  // The length of the fraction gives its scale, as the number alone loses leading zeros: "05" is 5
  // with two digits, so seven tens make it 50,000,000 ns.
  for (std::size_t i = fraction.size(); i < 9; ++i) scaled *= 10;
  return ns + scaled;
}

// HH:MM:SS.CC
std::optional<machine::TimeOfDay> timeOfDayNamed(std::string_view word) {
  // The length is tested first, so the fixed positions below exist. "7:05:00.00" has ten
  // characters and is refused: each field needs both digits.
  if (word.size() != 11 || word[2] != ':' || word[5] != ':' || word[8] != '.') {
    return std::nullopt;
  }
  const auto h = unsignedNumber(word.substr(0, 2), 23);
  const auto m = unsignedNumber(word.substr(3, 2), 59);
  const auto s = unsignedNumber(word.substr(6, 2), 59);
  const auto c = unsignedNumber(word.substr(9, 2), 99);
  if (!h || !m || !s || !c) return std::nullopt;
  return machine::TimeOfDay{static_cast<int>(*h), static_cast<int>(*m), static_cast<int>(*s),
                            static_cast<int>(*c)};
}

// One pass over one text, which must stay alive until run returns; the Recording keeps copies, no
// views. run is for a single call, since the position and the order checks carry on from where
// they stand.
class Parser {
 public:
  explicit Parser(std::string_view text) : rest_(text) {}

  std::variant<Recording, RecordingError> run();

 private:
  // The next line without its end, false at the end of the text. Counts lines.
  bool nextLine(std::string_view& line);
  // Reports the line read last, so it suits errors found while that line is being looked at.
  RecordingError error(std::string message) const { return RecordingError{line_, message}; }
  // READS SECONDS, in order after what came before; an error message or empty.
  std::string point(std::string_view& rest, SessionPoint& point);
  // Takes the words after `kind`, adds what they describe to `recording`, and returns an error
  // message, or an empty string when the line is good.
  std::string event(std::string_view kind, std::string_view rest, Recording& recording);

  std::string_view rest_;
  int line_ = 0;
  // Shared by keys, clock readings and the end, so the order holds across all kinds of line. It
  // starts at zero, which any first point satisfies.
  SessionPoint last_{};
  bool ended_ = false;
};

bool Parser::nextLine(std::string_view& line) {
  // A final '\n' does not start another line, and a last line without one still counts.
  if (rest_.empty()) return false;
  ++line_;
  const std::size_t end = rest_.find('\n');
  line = rest_.substr(0, end);
  rest_.remove_prefix(end == std::string_view::npos ? rest_.size() : end + 1);
  // Takes files with Windows line ends as well.
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  return true;
}

std::variant<Recording, RecordingError> Parser::run() {
  Recording recording;
  std::string_view line;
  // Empty text and an overlong first line get the same answer: this is some other kind of file.
  if (!nextLine(line) || line.size() > kLongestRecordingLine) {
    return RecordingError{1, "not a korvalen recording (it starts with no format line)"};
  }
  std::string_view words = line;
  if (nextWord(words) != kRecordingFormatName) {
    return error("not a korvalen recording (the first line is not \"" +
                 std::string(kRecordingFormatName) + " VERSION\")");
  }
  const auto version = unsignedNumber(nextWord(words), 1'000'000);
  // nextWord gives an empty word at the end, so a missing number fails in unsignedNumber, and a
  // word too many is caught here.
  if (!version || !nextWord(words).empty() || *version == 0) {
    return error("the format line has no version number");
  }
  if (*version > static_cast<std::uint64_t>(kRecordingFormatVersion)) {
    return error("made in format version " + std::to_string(*version) +
                 " by a later program; this one reads version " +
                 std::to_string(kRecordingFormatVersion));
  }
  if (!nextLine(line)) return error("the file ends after the format line");
  if (line.size() > kLongestRecordingLine) return error("the line is too long");
  words = line;
  const std::string_view programWord = nextWord(words);
  const std::string_view name = nextWord(words);
  const std::string_view programVersion = nextWord(words);
  if (programWord != "program" || name != "korvalen" || programVersion.empty() ||
      !nextWord(words).empty()) {
    return error("the second line is not \"program korvalen VERSION\"");
  }
  if (programVersion.size() > kLongestProgramVersion) return error("the version is too long");
  // Spaces have already split the words; this refuses tabs, control characters and all bytes
  // outside ASCII, whether char is signed or not.
  for (const char c : programVersion) {
    if (c < '!' || c > '~') return error("the version holds a character that is not printable");
  }
  recording.programVersion = programVersion;

  while (nextLine(line)) {
    if (line.size() > kLongestRecordingLine) return error("the line is too long");
    // Skipped before the check for the end, so blank lines and comments may follow the end line. A
    // line of spaces alone is not empty and fails as an unknown kind.
    if (line.empty() || line.front() == '#') continue;
    if (ended_) return error("a line after the end line");
    words = line;
    const std::string_view kind = nextWord(words);
    if (std::string message = event(kind, words, recording); !message.empty()) {
      return error(message);
    }
  }
  if (!ended_) {
    // The fault lies where the next line should have been, hence one past the last line read.
    return RecordingError{line_ + 1,
                          "the file ends without an end line (cut short: the program was killed "
                          "or the file truncated)"};
  }
  return recording;
}

std::string Parser::point(std::string_view& rest, SessionPoint& point) {
  const auto reads = unsignedNumber(nextWord(rest), UINT64_MAX);
  if (!reads) return "the count of reads is no number";
  const auto atNs = secondsAsNs(nextWord(rest));
  if (!atNs) return "the time is not SECONDS[.FRACTION]";
  point = SessionPoint{*reads, *atNs, line_};
  // Equal values pass: several keys may enter before the same read, or at the same time.
  if (point.reads < last_.reads) return "out of order: fewer reads than the line before";
  if (point.atNs < last_.atNs) return "out of order: earlier than the line before";
  last_ = point;
  return {};
}

std::string Parser::event(std::string_view kind, std::string_view rest, Recording& recording) {
  SessionPoint at;
  if (kind == "key") {
    if (std::string message = point(rest, at); !message.empty()) return message;
    // A missing word comes back empty and is refused here like a bad number.
    const auto character = unsignedNumber(nextWord(rest), 255);
    const auto scanCode = unsignedNumber(nextWord(rest), 255);
    if (!character || !scanCode) return "a key is CHARACTER SCANCODE, each 0..255";
    recording.keys.push_back(RecordedKey{at, machine::Key{static_cast<std::uint8_t>(*character),
                                                          static_cast<std::uint8_t>(*scanCode)}});
  } else if (kind == "clock") {
    if (std::string message = point(rest, at); !message.empty()) return message;
    const auto time = timeOfDayNamed(nextWord(rest));
    if (!time) return "a reading of the clock is HH:MM:SS.CC";
    recording.clocks.push_back(RecordedClock{at, *time});
  } else if (kind == "end") {
    if (std::string message = point(rest, at); !message.empty()) return message;
    recording.end = at;
    ended_ = true;
  } else {
    return "no such line (a line is key, clock or end)";
  }
  // One check for every kind: each branch has taken its own words, so anything left is too much.
  if (!nextWord(rest).empty()) return "more on the line than it takes";
  return {};
}

// Writes `n` as decimal digits; the length.
std::size_t putNumber(std::uint64_t n, char* out) {
  // Twenty characters hold the largest 64-bit number. No zero byte is added at the end.
  return static_cast<std::size_t>(std::to_chars(out, out + 20, n).ptr - out);
}

// Writes the start that all event lines share: 415 reads at 7,016,666,667 ns give "key 415
// 7.016666667". No space follows, so the caller adds what comes next.
std::size_t putPoint(std::string_view kind, const SessionPoint& point, char* out) {
  std::size_t n = kind.copy(out, kind.size());
  out[n++] = ' ';
  n += putNumber(point.reads, out + n);
  out[n++] = ' ';
  // The format has no sign, so a time before the start is written as zero.
  const std::int64_t ns = std::max<std::int64_t>(point.atNs, 0);
  n += putNumber(static_cast<std::uint64_t>(ns / kNsPerSecondValue), out + n);
  out[n++] = '.';
  std::int64_t fraction = ns % kNsPerSecondValue;
  // Filled from the right, so that leading zeros are kept: 16,666,667 ns becomes "016666667". The
  // digits are placed by position and n stays put, hence the 9 added on return.
  for (int digit = 8; digit >= 0; --digit) {
    out[n + static_cast<std::size_t>(digit)] = static_cast<char>('0' + fraction % 10);
    fraction /= 10;
  }
  return n + 9;
}

// Takes 0 to 99 and keeps the leading zero, so 7 becomes "07".
std::size_t putTwoDigits(int value, char* out) {
  out[0] = static_cast<char>('0' + value / 10 % 10);
  out[1] = static_cast<char>('0' + value % 10);
  return 2;
}

}  // namespace

std::variant<Recording, RecordingError> parseRecording(std::string_view text) {
  return Parser(text).run();
}

std::variant<Recording, std::string> loadRecording(const std::filesystem::path& path) {
  const std::string name = pathText(path);
  // Binary mode gives the bytes as they are on every system; the parser deals with '\r' itself.
  std::FILE* file = openFile(path, "rb");
  if (file == nullptr) return name + ": " + std::strerror(errno);
  std::string text;
  char chunk[65536];
  std::size_t n = 0;
  bool tooLarge = false;
  while ((n = std::fread(chunk, 1, sizeof chunk, file)) > 0) {
    text.append(chunk, n);
    // Checked as the text grows, so at most one chunk beyond the limit is ever held. A file of
    // exactly the limit is accepted.
    if (text.size() > static_cast<std::size_t>(kLargestRecordingBytes)) {
      tooLarge = true;
      break;
    }
  }
  const bool failed = std::ferror(file) != 0;
  // Kept before fclose, which may change errno.
  const int readErrno = errno;
  std::fclose(file);
  if (failed) return name + ": " + std::strerror(readErrno);
  if (tooLarge) return name + ": too large for a recording";
  auto parsed = parseRecording(text);
  if (auto* error = std::get_if<RecordingError>(&parsed)) {
    return name + ": line " + std::to_string(error->line) + ": " + error->message;
  }
  return std::get<Recording>(std::move(parsed));
}

std::size_t formatHeader(std::string_view programVersion, std::span<char> out) {
  char* p = out.data();
  std::size_t n = kRecordingFormatName.copy(p, kRecordingFormatName.size());
  p[n++] = ' ';
  n += putNumber(kRecordingFormatVersion, p + n);
  p[n++] = '\n';
  constexpr std::string_view kProgram = "program korvalen ";
  n += kProgram.copy(p + n, kProgram.size());
  // Cut to the length the parser accepts. The header is then at most 103 characters, so it fits
  // the buffer asked for.
  n += programVersion.copy(p + n, std::min(programVersion.size(), kLongestProgramVersion));
  p[n++] = '\n';
  return n;
}

std::size_t formatKeyLine(const RecordedKey& key, std::span<char> out) {
  char* p = out.data();
  std::size_t n = putPoint("key", key.point, p);
  p[n++] = ' ';
  // Written as a number, so that any character, a space or a line end included, stays one plain
  // word: a space is 32.
  n += putNumber(key.key.character, p + n);
  p[n++] = ' ';
  n += putNumber(key.key.scanCode, p + n);
  p[n++] = '\n';
  return n;
}

std::size_t formatClockLine(const RecordedClock& clock, std::span<char> out) {
  char* p = out.data();
  std::size_t n = putPoint("clock", clock.point, p);
  p[n++] = ' ';
  // Two digits in every field give the fixed width that timeOfDayNamed insists on.
  n += putTwoDigits(clock.time.hours, p + n);
  p[n++] = ':';
  n += putTwoDigits(clock.time.minutes, p + n);
  p[n++] = ':';
  n += putTwoDigits(clock.time.seconds, p + n);
  p[n++] = '.';
  n += putTwoDigits(clock.time.hundredths, p + n);
  p[n++] = '\n';
  return n;
}

// The parser takes a recording without this line as cut short, so it goes last, after all keys and
// readings.
std::size_t formatEndLine(const SessionPoint& end, std::span<char> out) {
  char* p = out.data();
  std::size_t n = putPoint("end", end, p);
  p[n++] = '\n';
  return n;
}

}  // namespace host
