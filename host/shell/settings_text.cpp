#include "host/shell/settings_text.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <limits>
#include <map>
#include <optional>
#include <span>
#include <utility>

#include "host/shell/key_names.h"
#include "host/shell/toml_library.h"

namespace host {

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
constexpr std::string_view kHeader =
    "# KORVALEN's settings, written by the game whenever the player changes one.\n";
// A text with more lines than this that are not TOML is taken for something other than settings
// and not read at all.
constexpr int kMostLinesLeftOut = 100;
constexpr std::string_view kUsingTheDefault = "; using the default";
constexpr std::string_view kUsingTheDefaultPlace = "; using the default place and size";

std::string operator+(std::string_view a, std::string_view b) {
  std::string joined(a);
  joined += b;
  return joined;
}

int lineOf(const toml::node& node) {
  return static_cast<int>(node.source().begin.line);
}

void sortByLine(std::vector<SettingsTextProblem>& problems) {
  std::stable_sort(
      problems.begin(), problems.end(),
      [](const SettingsTextProblem& a, const SettingsTextProblem& b) { return a.line < b.line; });
}

// ------------------------------------------------------------------------------------------------
// The lines of a text, by where they start.

class Lines {
 public:
  explicit Lines(std::string_view text) : text_(text) {
    starts_.push_back(0);
    for (std::size_t i = 0; i < text.size(); ++i) {
      if (text[i] == '\n') starts_.push_back(i + 1);
    }
  }

  int count() const { return static_cast<int>(starts_.size()); }
  // Where line `line` (1 the first) starts; the end of the text past the last.
  std::size_t start(int line) const {
    return line < 1 ? 0 : line > count() ? text_.size() : starts_[line - 1];
  }
  // Line `line` without its line feed.
  std::string_view text(int line) const {
    const std::size_t from = start(line);
    const std::size_t to = line >= count() ? text_.size() : starts_[line] - 1;
    return text_.substr(from, to - from);
  }
  // Where a position of toml++ (line and column from 1) is in the text: a column counts bytes on
  // the lines the library reads positions on, which hold ASCII alone.
  std::size_t offset(const toml::source_position& at) const {
    return std::min(start(static_cast<int>(at.line)) + at.column - 1, text_.size());
  }

 private:
  std::string_view text_;
  std::vector<std::size_t> starts_;
};

bool isBlankLine(std::string_view line) {
  return line.find_first_not_of(" \t\r") == std::string_view::npos;
}

bool isCommentLine(std::string_view line) {
  const std::size_t first = line.find_first_not_of(" \t");
  return first != std::string_view::npos && line[first] == '#';
}

// Whether `line` is the header of the table `name` and nothing more: "[name]", perhaps indented
// and followed by a comment.
bool isHeaderOf(std::string_view line, std::string_view name) {
  const std::size_t first = line.find_first_not_of(" \t");
  if (first == std::string_view::npos) return false;
  line.remove_prefix(first);
  const std::string header = "[" + name + "]";
  if (!line.starts_with(header)) return false;
  line.remove_prefix(header.size());
  const std::size_t rest = line.find_first_not_of(" \t\r");
  return rest == std::string_view::npos || line[rest] == '#';
}

// ------------------------------------------------------------------------------------------------
// Reading a text with its broken lines left out.

struct ParsedText {
  std::string_view byteOrderMark;    // the mark the text starts with, or nothing
  std::string_view original;         // the text after the mark
  std::string body;                  // the original with each line left out made spaces
  std::vector<int> leftOut;          // the lines left out, in order
  std::optional<toml::table> table;  // none when the text could not be read at all
  std::vector<SettingsTextProblem> problems;
};

// Makes line `line` of `body` spaces, keeping its length (so that every other line stays where it
// was) and a carriage return that ends it.
void blankLine(std::string& body, const Lines& lines, int line) {
  const std::size_t from = lines.start(line);
  std::size_t to = from + lines.text(line).size();
  if (to > from && body[to - 1] == '\r' && to < body.size()) --to;
  std::fill(body.begin() + static_cast<std::ptrdiff_t>(from),
            body.begin() + static_cast<std::ptrdiff_t>(to), ' ');
}

ParsedText parse(std::string_view text) {
  ParsedText parsed;
  if (text.starts_with(kByteOrderMark)) {
    parsed.byteOrderMark = text.substr(0, kByteOrderMark.size());
    text.remove_prefix(kByteOrderMark.size());
  }
  parsed.original = text;
  parsed.body = std::string(text);
  const Lines lines(text);
  const auto leaveOut = [&](int line, std::string what) {
    blankLine(parsed.body, lines, line);
    parsed.leftOut.insert(std::upper_bound(parsed.leftOut.begin(), parsed.leftOut.end(), line),
                          line);
    parsed.problems.push_back({line, std::move(what) + "; the line is left out"});
  };

  // toml++ 3.3 reaches an unreachable branch (undefined behaviour) when its whitespace test
  // meets some characters other than ASCII, which it does in keys, values, blanks and parts of
  // strings. The game writes plain ASCII; a line with any other character is left out before
  // the library sees it, unless it is a comment line (whose characters the library does not
  // test) in a text without multi-line strings (which could hold a line that looks like one).
  const bool longStrings =
      text.find(R"(""")") != std::string_view::npos || text.find("'''") != std::string_view::npos;
  for (int line = 1; line <= lines.count(); ++line) {
    const std::string_view content = lines.text(line);
    const bool ascii = std::none_of(content.begin(), content.end(),
                                    [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
    if (!ascii && (longStrings || !isCommentLine(content))) {
      leaveOut(line, "a character other than ASCII outside a comment line");
    }
  }

  // Each line where the library stops is left out in turn and the rest read again. Where it
  // stops on a line already left out or blank (the end of a string or an array that was never
  // closed), the line above it is the one left out.
  std::optional<SettingsTextProblem> firstError;
  const Lines blanked(parsed.body);  // the same lines, as the library reads them
  for (;;) {
    try {
      parsed.table = toml::parse(parsed.body);
      break;
    } catch (const toml::parse_error& error) {
      const std::string what(error.description());
      int line = std::clamp(static_cast<int>(error.source().begin.line), 1, lines.count());
      if (!firstError) firstError = SettingsTextProblem{line, what};
      while (line >= 1 && isBlankLine(blanked.text(line))) --line;
      if (line < 1 || static_cast<int>(parsed.leftOut.size()) >= kMostLinesLeftOut) {
        parsed.problems = {{firstError->line, firstError->what + "; using the defaults"}};
        parsed.leftOut.clear();
        parsed.body = std::string(text);
        return parsed;
      }
      leaveOut(line, what);
    }
  }
  sortByLine(parsed.problems);
  return parsed;
}

// ------------------------------------------------------------------------------------------------
// The keys this version knows: how each is read and written.

// The table a key is in: the text's own, [window] or [keys].
enum class Place : std::uint8_t { Root, Window, Keys };

struct Field {
  Place place;
  std::string_view key;
  // Takes the node's value into `settings`, and then says nothing; or leaves `settings` as it is
  // and says what is wrong with the value ("must be true or false").
  std::string (*take)(const toml::node& node, Settings& settings);
  // The key's value in `settings`, as TOML.
  std::string (*text)(const Settings& settings);
};

std::string takeBoolean(const toml::node& node, bool& into) {
  if (const auto value = node.value_exact<bool>()) {
    into = *value;
    return {};
  }
  return "must be true or false";
}

std::string takeWhole(const toml::node& node, std::int64_t lowest, std::int64_t highest,
                      int& into) {
  const auto value = node.value_exact<std::int64_t>();
  if (value && *value >= lowest && *value <= highest) {
    into = static_cast<int>(*value);
    return {};
  }
  return "must be a whole number from " + std::to_string(lowest) + " to " + std::to_string(highest);
}

template <typename Mode>
std::string takeNamed(const toml::node& node, std::optional<Mode> (*modeNamed)(std::string_view),
                      std::string_view expected, Mode& into) {
  const auto name = node.value_exact<std::string_view>();
  if (const std::optional<Mode> mode = name ? modeNamed(*name) : std::nullopt) {
    into = *mode;
    return {};
  }
  return "must be " + expected;
}

std::string quoted(std::string_view text) {
  std::string out = "\"";
  for (const char c : text) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + "\"";
}

std::string takeKeyList(const toml::node& node, KeyBindings::Keys& into) {
  constexpr std::string_view kList = "must be a list of key names, such as [\"Escape\", \"Space\"]";
  const toml::array* list = node.as_array();
  if (list == nullptr) return std::string(kList);
  if (list->empty() || list->size() > static_cast<std::size_t>(KeyBindings::kMostKeys)) {
    return "must name 1 to " + std::to_string(KeyBindings::kMostKeys) + " keys";
  }
  KeyBindings::Keys keys{};
  for (std::size_t i = 0; i < list->size(); ++i) {
    const auto name = (*list)[i].value_exact<std::string_view>();
    if (!name) return std::string(kList);
    const KeyUsage usage = keyNamed(*name);
    if (usage == 0) {
      const bool printable =
          std::all_of(name->begin(), name->end(), [](char c) { return c >= ' ' && c <= '~'; });
      return printable ? "names " + quoted(*name) + ", which is no key's name"
                       : std::string("holds a name that is no key's name");
    }
    if (std::find(keys.begin(), keys.end(), usage) != keys.end()) {
      return "names " + quoted(keyName(usage)) + " twice";
    }
    keys[i] = usage;
  }
  into = keys;
  return {};
}

std::string keyListText(const KeyBindings::Keys& keys) {
  std::string text = "[";
  for (const KeyUsage usage : keys) {
    if (usage == 0) break;
    if (text.size() > 1) text += ", ";
    text += quoted(keyName(usage));
  }
  return text + "]";
}

template <BattleKey key>
std::string takeBattleKey(const toml::node& node, Settings& settings) {
  return takeKeyList(node, settings.keys.keys[static_cast<int>(key)]);
}

template <BattleKey key>
std::string battleKeyText(const Settings& settings) {
  return keyListText(settings.keys.keys[static_cast<int>(key)]);
}

std::string takeRepeatRate(const toml::node& node, Settings& settings) {
  std::optional<double> value;
  if (const auto whole = node.value_exact<std::int64_t>()) value = static_cast<double>(*whole);
  if (const auto decimal = node.value_exact<double>()) value = *decimal;
  constexpr int kFewest = KeyRepeatRate::kFewestRepeatsPer100Seconds;
  constexpr int kMost = KeyRepeatRate::kMostRepeatsPer100Seconds;
  if (!value || !(*value * 100 >= kFewest && *value * 100 <= kMost)) {
    return "must be a number from " + std::to_string(kFewest / 100) + " to " +
           std::to_string(kMost / 100) + ", such as 10.9";
  }
  settings.repeat.repeatsPer100Seconds = static_cast<int>(std::lround(*value * 100));
  return {};
}

// Hundredths as a TOML decimal: 1090 is 10.9, 1000 is 10.0, 1025 is 10.25.
std::string repeatRateText(const Settings& settings) {
  const int hundredths = settings.repeat.repeatsPer100Seconds;
  std::string text = std::to_string(hundredths / 100) + "." + std::to_string(hundredths % 100 / 10);
  if (hundredths % 10 != 0) text += std::to_string(hundredths % 10);
  return text;
}

std::string booleanText(bool value) {
  return value ? "true" : "false";
}

constexpr std::int64_t kLeastInt = std::numeric_limits<int>::min();
constexpr std::int64_t kMostInt = std::numeric_limits<int>::max();

// In the order a new text writes them, the fields of each table together.
constexpr Field kFields[] = {
    {Place::Root, "volume",
     [](const toml::node& n, Settings& s) {
       return takeWhole(n, Settings::kLowestVolume, Settings::kHighestVolume, s.volume);
     },
     [](const Settings& s) { return std::to_string(s.volume); }},
    {Place::Root, "muted", [](const toml::node& n, Settings& s) { return takeBoolean(n, s.muted); },
     [](const Settings& s) { return booleanText(s.muted); }},
    {Place::Root, "fullscreen",
     [](const toml::node& n, Settings& s) { return takeBoolean(n, s.fullscreen); },
     [](const Settings& s) { return booleanText(s.fullscreen); }},
    {Place::Root, "scale",
     [](const toml::node& n, Settings& s) {
       return takeNamed(n, scaleModeNamed, "\"sharp\", \"integer\" or \"smooth\"", s.scale);
     },
     [](const Settings& s) { return quoted(scaleModeName(s.scale)); }},
    {Place::Root, "border",
     [](const toml::node& n, Settings& s) {
       return takeNamed(n, borderModeNamed, "\"colour\" or \"black\"", s.border);
     },
     [](const Settings& s) { return quoted(borderModeName(s.border)); }},
    {Place::Root, "pause_on_focus_loss",
     [](const toml::node& n, Settings& s) { return takeBoolean(n, s.pauseOnFocusLoss); },
     [](const Settings& s) { return booleanText(s.pauseOnFocusLoss); }},
    {Place::Root, "record_last_session",
     [](const toml::node& n, Settings& s) { return takeBoolean(n, s.recordLastSession); },
     [](const Settings& s) { return booleanText(s.recordLastSession); }},
    // The window's parts are taken into a place that the reader has made.
    {Place::Window, "x",
     [](const toml::node& n, Settings& s) {
       return takeWhole(n, kLeastInt, kMostInt, s.window->x);
     },
     [](const Settings& s) { return std::to_string(s.window->x); }},
    {Place::Window, "y",
     [](const toml::node& n, Settings& s) {
       return takeWhole(n, kLeastInt, kMostInt, s.window->y);
     },
     [](const Settings& s) { return std::to_string(s.window->y); }},
    {Place::Window, "width",
     [](const toml::node& n, Settings& s) { return takeWhole(n, 1, kMostInt, s.window->width); },
     [](const Settings& s) { return std::to_string(s.window->width); }},
    {Place::Window, "height",
     [](const toml::node& n, Settings& s) { return takeWhole(n, 1, kMostInt, s.window->height); },
     [](const Settings& s) { return std::to_string(s.window->height); }},
    {Place::Keys, "up", takeBattleKey<BattleKey::Up>, battleKeyText<BattleKey::Up>},
    {Place::Keys, "down", takeBattleKey<BattleKey::Down>, battleKeyText<BattleKey::Down>},
    {Place::Keys, "left", takeBattleKey<BattleKey::Left>, battleKeyText<BattleKey::Left>},
    {Place::Keys, "right", takeBattleKey<BattleKey::Right>, battleKeyText<BattleKey::Right>},
    {Place::Keys, "fire", takeBattleKey<BattleKey::Fire>, battleKeyText<BattleKey::Fire>},
    {Place::Keys, "repeat_delay_ms",
     [](const toml::node& n, Settings& s) {
       return takeWhole(n, KeyRepeatRate::kShortestDelayMs, KeyRepeatRate::kLongestDelayMs,
                        s.repeat.delayMs);
     },
     [](const Settings& s) { return std::to_string(s.repeat.delayMs); }},
    {Place::Keys, "repeats_per_second", takeRepeatRate, repeatRateText},
};

// The name of the table at `place` in the text; empty for the text's own.
std::string_view tableName(Place place) {
  return place == Place::Window ? "window" : place == Place::Keys ? "keys" : "";
}

// The fields of one table, which stand together in kFields.
std::span<const Field> fieldsAt(Place place) {
  const auto at = [place](const Field& field) { return field.place == place; };
  const Field* first = std::find_if(std::begin(kFields), std::end(kFields), at);
  return {first, std::find_if_not(first, std::end(kFields), at)};
}

// "a", "a and b", "a, b and c".
std::string listed(const std::vector<std::string>& names) {
  std::string text;
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (i > 0) text += i + 1 == names.size() ? " and " : ", ";
    text += names[i];
  }
  return text;
}

// Takes the known keys of `table` at `place` into `settings`, a problem for each value that is
// none its key can take.
void takeFields(const toml::table& table, Place place, std::string_view consequence,
                Settings& settings, std::vector<SettingsTextProblem>& problems) {
  const std::string prefix = place == Place::Root ? std::string() : tableName(place) + ".";
  for (const Field& field : fieldsAt(place)) {
    const toml::node* node = table.get(field.key);
    if (node == nullptr) continue;
    const std::string complaint = field.take(*node, settings);
    if (!complaint.empty()) {
      problems.push_back({lineOf(*node), prefix + field.key + " " + complaint + consequence});
    }
  }
}

Settings settingsOf(const toml::table& root, std::vector<SettingsTextProblem>& problems) {
  Settings settings;
  takeFields(root, Place::Root, kUsingTheDefault, settings, problems);

  // The window's place is all four parts or none: a table without any of them is no place.
  if (const toml::node* node = root.get("window")) {
    const toml::table* window = node->as_table();
    if (window == nullptr) {
      problems.push_back({lineOf(*node), "window must be a table of x, y, width and height" +
                                             kUsingTheDefaultPlace});
    } else {
      Settings taken;
      taken.window = WindowPlace{};
      const std::size_t before = problems.size();
      takeFields(*window, Place::Window, kUsingTheDefaultPlace, taken, problems);
      std::vector<std::string> missing;
      for (const Field& field : fieldsAt(Place::Window)) {
        if (window->get(field.key) == nullptr) missing.push_back("window." + field.key);
      }
      if (!missing.empty() && missing.size() < 4) {
        problems.push_back({lineOf(*node), listed(missing) +
                                               (missing.size() == 1 ? " is" : " are") + " missing" +
                                               kUsingTheDefaultPlace});
      } else if (missing.empty() && problems.size() == before) {
        settings.window = taken.window;
      }
    }
  }

  if (const toml::node* node = root.get("keys")) {
    if (const toml::table* keys = node->as_table()) {
      takeFields(*keys, Place::Keys, kUsingTheDefault, settings, problems);
    } else {
      constexpr const char* kKeysTable =
          "keys must be a table of up, down, left, right, fire, repeat_delay_ms and "
          "repeats_per_second; using the defaults";
      problems.push_back({lineOf(*node), kKeysTable});
    }
  }
  sortByLine(problems);
  return settings;
}

// ------------------------------------------------------------------------------------------------
// Writing: the previous text edited.

bool isFieldAt(Place place, std::string_view key) {
  const std::span<const Field> fields = fieldsAt(place);
  return std::any_of(fields.begin(), fields.end(),
                     [key](const Field& field) { return field.key == key; });
}

// What of a settings table this version does not know: the part a rewrite must keep as it was.
toml::table unknownPart(const toml::table& table) {
  toml::table unknown = table;
  for (const Field& field : fieldsAt(Place::Root)) unknown.erase(field.key);
  for (const Place place : {Place::Window, Place::Keys}) {
    const std::string_view name = tableName(place);
    if (toml::table* inner = unknown.get_as<toml::table>(name)) {
      for (const Field& field : fieldsAt(place)) inner->erase(field.key);
      if (!inner->empty()) continue;
    }
    unknown.erase(name);
  }
  return unknown;
}

// The text the player wrote from `from` to `to` in `body` (as the library read it: the text with
// the lines left out blank).
std::string_view written(std::string_view body, const Lines& lines,
                         const toml::source_position& from, const toml::source_position& to) {
  const std::size_t begin = lines.offset(from);
  return body.substr(begin, std::max(lines.offset(to), begin) - begin);
}

// Whether `key` of the table at `place` (none: a table this version does not know) is the
// settings': one of its keys, or at the text's own table one of its tables.
bool isSettingsKey(std::optional<Place> place, std::string_view key) {
  if (!place) return false;
  if (*place == Place::Root && (key == tableName(Place::Window) || key == tableName(Place::Keys))) {
    return true;
  }
  return isFieldAt(*place, key);
}

// The key-value pairs of `table` (at `place`) as they stand in a table's text: the known keys' as
// `settings` has them (when `withFields`), every other key's as the player wrote it (tables that
// have a header of their own aside), by key in the order the library keeps a table's keys.
std::map<std::string, std::string> pairsOf(const toml::table* table, std::optional<Place> place,
                                           bool withFields, const Settings& settings,
                                           std::string_view body, const Lines& lines) {
  std::map<std::string, std::string> pairs;
  if (table != nullptr) {
    for (auto&& [key, value] : *table) {
      const bool headed = value.is_table() && !value.as_table()->is_inline();
      if (headed || isSettingsKey(place, key.str())) continue;
      pairs.emplace(key.str(), written(body, lines, key.source().begin, value.source().end));
    }
  }
  if (place && withFields) {
    for (const Field& field : fieldsAt(*place)) {
      pairs.insert_or_assign(std::string(field.key), field.key + " = " + field.text(settings));
    }
  }
  return pairs;
}

// What a rewrite makes of the lines left out when the text was read: comments that keep their
// text, empty lines, or the blanks they were read as (which is how the text was read throughout,
// a multi-line string included).
enum class LeftOutLines : std::uint8_t { AsComments, AsEmptyLines, AsRead };

class TextEditor {
 public:
  TextEditor(const ParsedText& parsed, const Settings& settings)
      : parsed_(parsed), settings_(settings), lines_(parsed.body), originalLines_(parsed.original) {
    const std::size_t feed = parsed.body.find('\n');
    if (feed != std::string::npos && feed > 0 && parsed.body[feed - 1] == '\r') eol_ = "\r\n";
  }

  // The previous text with the settings' values in place; none when the edits run into each
  // other (a text whose tables are laid out in some way this editor does not follow).
  std::optional<std::string> edited(LeftOutLines leftOut) {
    const toml::table& root = *parsed_.table;
    editFields(root, Place::Root);
    const toml::node* window = root.get("window");
    if (settings_.window) {
      editTable(window, Place::Window);
    } else if (window != nullptr) {
      removeWindowPlace(root, *window);
    }
    editTable(root.get("keys"), Place::Keys);
    if (leftOut != LeftOutLines::AsRead) rewriteLeftOutLines(leftOut == LeftOutLines::AsComments);
    return applied();
  }

 private:
  struct Edit {
    std::size_t begin;
    std::size_t end;
    std::string text;
  };

  // Where lines go that are added to a table: the offset, and what each line starts with (the
  // indentation or the dotted table name of the lines around it).
  struct Insertion {
    std::size_t offset;
    std::string prefix;
  };

  bool readsAsWanted(const Field& field, const toml::node& node) const {
    Settings taken = settings_;
    return field.take(node, taken).empty() && taken == settings_;
  }

  bool readsAllAsWanted(const toml::table& table, Place place) const {
    for (const Field& field : fieldsAt(place)) {
      const toml::node* node = table.get(field.key);
      if (node == nullptr || !readsAsWanted(field, *node)) return false;
    }
    return true;
  }

  std::string keyLine(const std::string& prefix, const Field& field) const {
    return prefix + field.key + " = " + field.text(settings_) + eol_;
  }

  void replace(const toml::node& node, std::string text) {
    const toml::source_region& where = node.source();
    edits_.push_back({lines_.offset(where.begin), lines_.offset(where.end), std::move(text)});
  }

  void insert(std::size_t offset, std::string text) {
    if (offset >= parsed_.body.size()) {
      tail_ += text;
    } else {
      edits_.push_back({offset, offset, std::move(text)});
    }
  }

  // The whole lines from the one `key` starts on to the one `value` ends on.
  void removeLines(const toml::key& key, const toml::node& value) {
    edits_.push_back({lines_.start(static_cast<int>(key.source().begin.line)),
                      lines_.start(static_cast<int>(value.source().end.line) + 1), ""});
  }

  // Where lines added to `table` go: after the last key-value line that the table has of its
  // own; for the text's own table with none, before the first line that is more than a comment;
  // for a table with a header and no values, after the header; for one made by dotted keys, as
  // dotted keys before them. None: the table has no line of its own (made by the header of a
  // table inside it) and a table is added at the end.
  std::optional<Insertion> insertionInto(const toml::table& table, Place place) const {
    std::optional<Insertion> after;
    int lastLine = 0;
    for (auto&& [key, value] : table) {
      if (value.is_table() && !value.as_table()->is_inline()) continue;
      const int keyLineNumber = static_cast<int>(key.source().begin.line);
      const std::string_view line = lines_.text(keyLineNumber);
      const std::size_t first = line.find_first_not_of(" \t");
      if (first == std::string_view::npos || line[first] == '[') continue;  // an array of tables
      const int endLine = static_cast<int>(value.source().end.line);
      if (endLine > lastLine) {
        lastLine = endLine;
        after = Insertion{lines_.start(endLine + 1),
                          std::string(line.substr(0, key.source().begin.column - 1))};
      }
    }
    if (after) return after;
    if (place == Place::Root) {
      for (int line = 1; line <= lines_.count(); ++line) {
        const std::string_view text = lines_.text(line);
        if (!isBlankLine(text) && !isCommentLine(text)) return Insertion{lines_.start(line), ""};
      }
      return Insertion{parsed_.body.size(), ""};
    }
    const int tableLine = static_cast<int>(table.source().begin.line);
    const std::string_view line = lines_.text(tableLine);
    if (isHeaderOf(line, tableName(place))) return Insertion{lines_.start(tableLine + 1), ""};
    // A table made by dotted keys of the text's own table ("window.sub.q = 1"): dotted lines
    // before its first.
    const std::size_t first = line.find_first_not_of(" \t");
    if (first != std::string_view::npos && line[first] != '[') {
      const toml::key& key = parsed_.table->find(tableName(place))->first;
      return Insertion{lines_.start(tableLine),
                       std::string(line.substr(0, key.source().end.column - 1)) + "."};
    }
    return std::nullopt;
  }

  void editFields(const toml::table& table, Place place) {
    std::string added;
    std::optional<Insertion> at;
    for (const Field& field : fieldsAt(place)) {
      const toml::node* node = table.get(field.key);
      if (node != nullptr) {
        if (!readsAsWanted(field, *node)) replace(*node, field.text(settings_));
        continue;
      }
      if (added.empty()) at = insertionInto(table, place);
      added += keyLine(at ? at->prefix : "", field);
    }
    if (added.empty()) return;
    if (at) {
      insert(at->offset, added);
    } else {
      appendTable(place, added);
    }
  }

  void editTable(const toml::node* node, Place place) {
    if (node == nullptr) {
      std::string lines;
      for (const Field& field : fieldsAt(place)) lines += keyLine("", field);
      appendTable(place, lines);
    } else if (const toml::table* table = node->as_table(); table && !table->is_inline()) {
      editFields(*table, place);
    } else if (table == nullptr || !readsAllAsWanted(*table, place)) {
      // A value that is no table, or a table written inline, is written anew inline.
      replace(*node, inlineText(table, place, true));
    }
  }

  void removeWindowPlace(const toml::table& root, const toml::node& window) {
    const toml::table* table = window.as_table();
    if (table == nullptr) {
      removeLines(root.find("window")->first, window);
    } else if (table->is_inline()) {
      const bool placed = std::any_of(table->begin(), table->end(), [](auto&& pair) {
        return isFieldAt(Place::Window, pair.first.str());
      });
      if (placed) replace(window, inlineText(table, Place::Window, false));
    } else {
      for (const Field& field : fieldsAt(Place::Window)) {
        const auto part = table->find(field.key);
        if (part != table->end()) removeLines(part->first, part->second);
      }
    }
  }

  // The inline table at `place` that takes the place of `table` (none: a value that is no
  // table): "{ height = 4, monitor = 2, width = 30, x = 1, y = 2 }".
  std::string inlineText(const toml::table* table, Place place, bool withFields) const {
    std::string text;
    for (auto&& [key, pair] : pairsOf(table, place, withFields, settings_, parsed_.body, lines_)) {
      text += (text.empty() ? "{ " : ", ") + pair;
    }
    return text.empty() ? "{}" : text + " }";
  }

  // A table added at the end of the text, after a blank line.
  void appendTable(Place place, const std::string& lines) {
    const bool first = parsed_.body.empty() && tail_.empty();
    const bool blankBefore =
        !tail_.empty() ? tail_.ends_with(eol_ + eol_) : parsed_.body.ends_with(eol_ + eol_);
    tail_ += (first || blankBefore ? "" : eol_) + "[" + tableName(place) + "]" + eol_ + lines;
  }

  // Each line left out, where no edit took it in, as a comment or empty.
  void rewriteLeftOutLines(bool asComments) {
    for (const int line : parsed_.leftOut) {
      const std::size_t from = lines_.start(line);
      const bool inEdit = std::any_of(edits_.begin(), edits_.end(), [from](const Edit& edit) {
        return edit.begin <= from && from < edit.end;
      });
      if (inEdit) continue;
      std::string_view text = originalLines_.text(line);
      if (text.ends_with('\r')) text.remove_suffix(1);
      edits_.push_back({from, from + text.size(), asComments ? "# " + std::string(text) : ""});
    }
  }

  std::optional<std::string> applied() {
    std::stable_sort(edits_.begin(), edits_.end(),
                     [](const Edit& a, const Edit& b) { return a.begin < b.begin; });
    const std::string& body = parsed_.body;
    std::string text(parsed_.byteOrderMark);
    std::size_t at = 0;
    for (const Edit& edit : edits_) {
      if (edit.begin < at) return std::nullopt;
      text.append(body, at, edit.begin - at);
      text += edit.text;
      at = edit.end;
    }
    text.append(body, at);
    if (!tail_.empty() && !body.empty() && !body.ends_with('\n')) text += eol_;
    return text + tail_;
  }

  const ParsedText& parsed_;
  const Settings& settings_;
  const Lines lines_;          // of the text as it was read, with the lines left out blank
  const Lines originalLines_;  // of the text as it was written
  std::string eol_ = "\n";
  std::vector<Edit> edits_;
  std::string tail_;  // what is added after the end of the text
};

// Whether `text` reads as `settings`, with no problem, and holds the same keys this version does
// not know as `unknown`.
bool readsAs(std::string_view text, const Settings& settings, const toml::table& unknown) {
  const ParsedText parsed = parse(text);
  if (!parsed.table || !parsed.problems.empty()) return false;
  std::vector<SettingsTextProblem> problems;
  return settingsOf(*parsed.table, problems) == settings && problems.empty() &&
         unknownPart(*parsed.table) == unknown;
}

// Writes `table` (at `place` when it is one of the settings' tables, its known keys as `settings`
// has them where `withFields`) under `header` (none for the text's own table): its key-value
// pairs, then each table inside it under its own header.
void printTable(const toml::table* table, std::string_view header, std::optional<Place> place,
                bool withFields, const Settings& settings, std::string_view body,
                const Lines& lines, std::string& out) {
  if (!header.empty()) out += "\n[" + header + "]\n";
  for (auto&& [key, pair] : pairsOf(table, place, withFields, settings, body, lines)) {
    out += pair + "\n";
  }
  if (table == nullptr) return;
  for (auto&& [key, value] : *table) {
    const toml::table* inner = value.as_table();
    if (inner == nullptr || inner->is_inline() || isSettingsKey(place, key.str())) continue;
    const std::string name(written(body, lines, key.source().begin, key.source().end));
    printTable(inner, header.empty() ? name : header + "." + name, std::nullopt, false, settings,
               body, lines, out);
  }
}

// The previous text's tables written anew with the settings put in: its comments and layout are
// lost, its keys this version does not know kept as they were written.
std::string printedText(const ParsedText& parsed, const Settings& settings) {
  const toml::table& root = *parsed.table;
  const Lines lines(parsed.body);
  std::string out = parsed.byteOrderMark + kHeader;
  printTable(&root, "", Place::Root, true, settings, parsed.body, lines, out);
  for (const Place place : {Place::Window, Place::Keys}) {
    const std::string_view name = tableName(place);
    const toml::node* node = root.get(name);
    const toml::table* table = node != nullptr ? node->as_table() : nullptr;
    const bool withFields = place != Place::Window || settings.window.has_value();
    if (table == nullptr && !withFields) continue;
    printTable(table, name, place, withFields, settings, parsed.body, lines, out);
  }
  return out;
}

std::string newText(const Settings& settings) {
  const ParsedText empty = parse(kHeader);
  return TextEditor(empty, settings).edited(LeftOutLines::AsRead).value_or(std::string());
}

}  // namespace

SettingsTextRead readSettingsText(std::string_view text) {
  ParsedText parsed = parse(text);
  SettingsTextRead read;
  read.problems = std::move(parsed.problems);
  if (parsed.table) {
    read.settings = settingsOf(*parsed.table, read.problems);
  }
  return read;
}

std::string settingsText(const Settings& settings, std::string_view previous) {
  if (previous.empty() || previous == kByteOrderMark) return newText(settings);
  const ParsedText parsed = parse(previous);
  if (!parsed.table) return newText(settings);
  const toml::table unknown = unknownPart(*parsed.table);
  for (const LeftOutLines leftOut :
       {LeftOutLines::AsComments, LeftOutLines::AsEmptyLines, LeftOutLines::AsRead}) {
    const std::optional<std::string> text = TextEditor(parsed, settings).edited(leftOut);
    if (text && readsAs(*text, settings, unknown)) return *text;
  }
  // A text written anew is only taken when it reads back as these settings (a key that the
  // library read from a layout the printing does not follow would not).
  std::string printed = printedText(parsed, settings);
  if (readsAs(printed, settings, unknown)) return printed;
  return newText(settings);
}

}  // namespace host
