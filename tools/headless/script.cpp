/*
 * Turns a script's text into a list of commands, or into the first error with its line number.
 * parseScript cuts the text into lines, skips blank and # lines and gives each other line to a
 * LineParser, which fills one Command from the first word and what follows it. takeSession then
 * checks a good command against those already kept, since the rules about play and record span
 * lines. Errors travel as strings, an empty one meaning good. A Command owns copies of its texts,
 * so the result does not depend on the input staying alive.
 */
#include "tools/headless/script.h"

#include <array>
#include <charconv>
#include <limits>
#include <optional>

#include "machine/keyboard/scan_codes.h"
#include "machine/screen/code_page_437.h"

namespace tools {
namespace {

bool isBlank(char c) {
  return c == ' ' || c == '\t';
}

std::string_view trimLeft(std::string_view s) {
  while (!s.empty() && isBlank(s.front())) s.remove_prefix(1);
  return s;
}

std::string_view trimRight(std::string_view s) {
  while (!s.empty() && isBlank(s.back())) s.remove_suffix(1);
  return s;
}

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

bool endsWithIgnoringCase(std::string_view s, std::string_view suffix) {
  return s.size() >= suffix.size() &&
         equalsIgnoringCase(s.substr(s.size() - suffix.size()), suffix);
}

std::string quoted(std::string_view s) {
  return "\"" + std::string(s) + "\"";
}

// The key that types `character`: its code page 437 code and the scan code of that key.
std::optional<machine::Key> keyForCharacter(char32_t character) {
  if (character < 32) return std::nullopt;  // control characters are typed by their key names
  const std::optional<std::uint8_t> code = machine::codeForUnicode(character);
  if (!code) return std::nullopt;
  return machine::Key{*code, machine::scan::forCharacter(*code)};
}

struct NamedKey {
  std::string_view name;
  machine::Key key;
};

// A key that types no character has code 0 and is told apart by its scan code alone. F2 to F10
// count up from kF1, which relies on those scan codes being consecutive. No name is a single
// character, so none can hide a key that `key` gives by its character.
constexpr std::array<NamedKey, 19> kNamedKeys = {{
    {"Up", {0, machine::scan::kUp}},
    {"Down", {0, machine::scan::kDown}},
    {"Left", {0, machine::scan::kLeft}},
    {"Right", {0, machine::scan::kRight}},
    {"Esc", {27, machine::scan::kEsc}},
    {"Enter", {13, machine::scan::kEnter}},
    {"Backspace", {8, machine::scan::kBackspace}},
    {"Tab", {9, machine::scan::kTab}},
    {"Space", {' ', machine::scan::kSpace}},
    {"F1", {0, machine::scan::kF1}},
    {"F2", {0, machine::scan::kF1 + 1}},
    {"F3", {0, machine::scan::kF1 + 2}},
    {"F4", {0, machine::scan::kF1 + 3}},
    {"F5", {0, machine::scan::kF1 + 4}},
    {"F6", {0, machine::scan::kF1 + 5}},
    {"F7", {0, machine::scan::kF1 + 6}},
    {"F8", {0, machine::scan::kF1 + 7}},
    {"F9", {0, machine::scan::kF1 + 8}},
    {"F10", {0, machine::scan::kF1 + 9}},
}};

// Two decimal digits at `s[at]`, at most `max`.
bool twoDigits(std::string_view s, std::size_t at, int max, int& value) {
  if (s[at] < '0' || s[at] > '9' || s[at + 1] < '0' || s[at + 1] > '9') return false;
  value = (s[at] - '0') * 10 + (s[at + 1] - '0');
  return value <= max;
}

bool parseTimeOfDay(std::string_view s, machine::TimeOfDay& time) {
  // The fixed length of 11 makes leading zeros compulsory: 09:05:00.00 passes, 9:05:00.00 does
  // not. It also ensures that twoDigits finds both of its positions. A failure further on can
  // leave some fields of `time` set.
  if (s.size() != 11 || s[2] != ':' || s[5] != ':' || s[8] != '.') return false;
  return twoDigits(s, 0, 23, time.hours) && twoDigits(s, 3, 59, time.minutes) &&
         twoDigits(s, 6, 59, time.seconds) && twoDigits(s, 9, 99, time.hundredths);
}

bool parseCount(std::string_view s, std::uint64_t& count) {
  if (s.empty() || s.front() < '0' || s.front() > '9') return false;
  const auto [end, error] = std::from_chars(s.data(), s.data() + s.size(), count);
  // from_chars stops at the first character that is no digit and still reports success, so the end
  // is compared as well: 12x is refused. A count past 64 bits comes back as an error.
  return error == std::errc() && end == s.data() + s.size();
}

// Decimal seconds ("2", "0.25", "1.") to nanoseconds, exactly; at most nine decimals.
bool parseSeconds(std::string_view s, std::int64_t& ns) {
  const std::size_t point = s.find('.');
  const std::string_view whole = s.substr(0, point);
  const std::string_view fraction =
      point == std::string_view::npos ? std::string_view() : s.substr(point + 1);
  // Either side of the point may be empty, but not both: .5 and 1. pass, a lone point does not.
  if (whole.empty() && fraction.empty()) return false;
  if (fraction.size() > 9) return false;
  for (char c : fraction) {
    if (c < '0' || c > '9') return false;
  }
  std::int64_t seconds = 0;
  if (!whole.empty()) {
    // from_chars takes a minus sign for a signed number; this check keeps a duration from being
    // negative.
    if (whole.front() < '0' || whole.front() > '9') return false;
    const auto [end, error] = std::from_chars(whole.data(), whole.data() + whole.size(), seconds);
    if (error != std::errc() || end != whole.data() + whole.size()) return false;
  }
  // The most whole seconds that fit are 9223372036; one fewer leaves room for any fraction, so the
  // sum below cannot overflow.
  constexpr std::int64_t kMaxSeconds = std::numeric_limits<std::int64_t>::max() / 1000000000 - 1;
  if (seconds > kMaxSeconds) return false;
  std::int64_t fractionNs = 0;
  // Missing digits count as zeros up to nine places: 25 becomes 250000000, a quarter of a second.
  for (std::size_t i = 0; i < 9; ++i) {
    fractionNs = fractionNs * 10 + (i < fraction.size() ? fraction[i] - '0' : 0);
  }
  ns = seconds * 1000000000 + fractionNs;
  return true;
}

// Parses one line that parseScript has found to hold more than blanks or a comment. Command words
// must match exactly, unlike key names and file endings, where case is ignored. It keeps only a
// view of the line, so the text must outlive it. On an error the command may be partly filled, and
// the caller drops it.
class LineParser {
 public:
  LineParser(int line, std::string_view text) : line_(line), text_(text) {}

  // Fills `command`; returns the error's text, empty when the line is good.
  std::string parse(Command& command) {
    command.line = line_;
    const std::string_view body = trimLeft(text_);
    std::size_t wordEnd = 0;
    while (wordEnd < body.size() && !isBlank(body[wordEnd])) ++wordEnd;
    const std::string_view word = body.substr(0, wordEnd);
    // `type` keeps its text exactly: everything after the one blank that follows the word.
    const std::string_view rawRest = body.substr(wordEnd);
    const std::string_view rest = trimRight(trimLeft(rawRest));

    if (word == "clock") {
      command.kind = CommandKind::Clock;
      if (rest.empty()) return "clock needs a time of day HH:MM:SS.cc";
      if (!parseTimeOfDay(rest, command.time)) {
        return "clock: " + quoted(rest) + " is not a time of day HH:MM:SS.cc";
      }
      return {};
    }
    if (word == "key") {
      command.kind = CommandKind::Keys;
      if (rest.empty()) return "key needs a key: a character or a key name such as Enter";
      machine::Key key;
      if (!keyForName(rest, key)) return "key: " + quoted(rest) + " is no key";
      command.keys.push_back(key);
      return {};
    }
    if (word == "type") {
      command.kind = CommandKind::Keys;
      // Only one blank is taken off, so two blanks and an a after the word type a blank and an a;
      // blanks at the end of the line are typed too.
      std::string_view text = rawRest.empty() ? rawRest : rawRest.substr(1);
      if (text.empty()) return "type needs a text to type";
      while (!text.empty()) {
        const std::optional<char32_t> character = machine::decodeUtf8(text);
        if (!character) return "type: the text is not valid UTF-8";
        const std::optional<machine::Key> key = keyForCharacter(*character);
        if (!key) return "type: a character of the text has no key (use key NAME for it)";
        command.keys.push_back(*key);
      }
      return {};
    }
    if (word == "input") {
      command.kind = CommandKind::Input;
      if (!rest.empty()) return "input takes nothing after it";
      return {};
    }
    if (word == "iterations") {
      command.kind = CommandKind::Iterations;
      if (rest.empty()) return "iterations needs a count";
      if (!parseCount(rest, command.count)) {
        return "iterations: " + quoted(rest) + " is not a whole number of iterations";
      }
      return {};
    }
    if (word == "seconds") {
      command.kind = CommandKind::Seconds;
      if (rest.empty()) return "seconds needs a duration";
      if (!parseSeconds(rest, command.durationNs)) {
        return "seconds: " + quoted(rest) +
               " is not a duration in seconds (digits, at most nine after the point)";
      }
      return {};
    }
    if (word == "screen") {
      command.kind = CommandKind::Screen;
      if (rest.empty()) return "screen needs a file name";
      if (endsWithIgnoringCase(rest, ".pgm")) {
        command.format = ImageFormat::Pgm;
      } else if (endsWithIgnoringCase(rest, ".ppm")) {
        command.format = ImageFormat::Ppm;
      } else if (endsWithIgnoringCase(rest, ".png")) {
        command.format = ImageFormat::Png;
      } else {
        return "screen: " + quoted(rest) + " does not end in .pgm, .png or .ppm";
      }
      command.file = rest;
      return {};
    }
    if (word == "play" || word == "record") {
      command.kind = word == "play" ? CommandKind::Play : CommandKind::Record;
      if (rest.empty()) return std::string(word) + " needs a file name";
      command.file = rest;
      return {};
    }
    if (word == "state" || word == "sound") {
      command.kind = word == "state" ? CommandKind::State : CommandKind::Sound;
      if (rest.empty()) return std::string(word) + " needs a file name";
      command.file = rest;
      return {};
    }
    return "unknown command " + quoted(word);
  }

 private:
  int line_;
  std::string_view text_;
};

// Notes a `play` or `record` in the script; the error's text when it cannot stand there.
std::string takeSession(const Command& command, Script& script) {
  if (command.kind == CommandKind::Play) {
    // An empty file name can stand for no play or record so far, since LineParser refuses either
    // command without a name.
    if (!script.playFile.empty()) return "a script plays one recording";
    if (!script.recordFile.empty()) return "a script records or plays, not both";
    // The recording holds the session from its start: nothing may have run the program or
    // put keys into it before.
    for (const Command& before : script.commands) {
      // Keys are tested apart because `key` and `type` are immediate: they do not run the program,
      // yet they fill its buffer. `clock`, `screen`, `state` and `sound` may stand before `play`.
      if (before.kind == CommandKind::Keys || !isImmediate(before.kind)) {
        return "play must come before every command that puts keys or lets the program run";
      }
    }
    script.playFile = command.file;
  } else if (command.kind == CommandKind::Record) {
    if (!script.recordFile.empty()) return "a script records into one file";
    if (!script.playFile.empty()) return "a script records or plays, not both";
    script.recordFile = command.file;
  }
  return {};
}

}  // namespace

// Decides how ScriptDriver::proceed treats a command: true runs it once and moves on, false keeps
// it current over the host's callbacks until it finishes. A new kind that lets the program run
// must be listed with the false ones; one missing from both lists would count as immediate.
bool isImmediate(CommandKind kind) {
  switch (kind) {
    case CommandKind::Input:
    case CommandKind::Iterations:
    case CommandKind::Seconds:
    case CommandKind::Play:
      return false;
    case CommandKind::Clock:
    case CommandKind::Keys:
    case CommandKind::Screen:
    case CommandKind::State:
    case CommandKind::Sound:
    case CommandKind::Record:
      return true;
  }
  return true;
}

bool keyForName(std::string_view name, machine::Key& key) {
  for (const NamedKey& named : kNamedKeys) {
    if (equalsIgnoringCase(name, named.name)) {
      key = named.key;
      return true;
    }
  }
  // No name matched, so this must be exactly one character: anything left after decoding makes it
  // no key. Case matters here, since a and A have different codes.
  std::string_view rest = name;
  const std::optional<char32_t> character = machine::decodeUtf8(rest);
  if (!character || !rest.empty()) return false;
  const std::optional<machine::Key> typed = keyForCharacter(*character);
  if (!typed) return false;
  key = *typed;
  return true;
}

std::variant<Script, ScriptError> parseScript(std::string_view text) {
  Script script;
  int line = 0;
  while (!text.empty()) {
    // Counted before blank and comment lines are skipped, so the numbers agree with the script as
    // an editor shows it.
    ++line;
    const std::size_t newline = text.find('\n');
    std::string_view lineText = text.substr(0, newline);
    text = newline == std::string_view::npos ? std::string_view() : text.substr(newline + 1);
    // With Windows line ends, `type` would otherwise find a carriage return in its text and refuse
    // the line.
    if (!lineText.empty() && lineText.back() == '\r') lineText.remove_suffix(1);

    const std::string_view body = trimLeft(lineText);
    // A # starts a comment only as the first character after any blanks; further on it belongs to
    // the text or file name.
    if (body.empty() || body.front() == '#') continue;
    Command command;
    std::string error = LineParser(line, lineText).parse(command);
    if (!error.empty()) return ScriptError{line, std::move(error)};
    if (command.kind == CommandKind::Sound) script.hasSoundCommand = true;
    if (std::string problem = takeSession(command, script); !problem.empty()) {
      return ScriptError{line, std::move(problem)};
    }
    script.commands.push_back(std::move(command));
  }
  return script;
}

}  // namespace tools
