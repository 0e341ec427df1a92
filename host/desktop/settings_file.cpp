#include "host/desktop/settings_file.h"

#include <toml++/toml.h>
#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <sstream>
#include <system_error>
#include <utility>

#include "host/desktop/system_files.h"

namespace host {

namespace fs = std::filesystem;

namespace {

constexpr const char* kHeader =
    "# KORVALEN's settings, written by the game whenever the player changes one.\n";

int lineOf(const toml::node& node) {
  return static_cast<int>(node.source().begin.line);
}

// Takes the known keys of a settings table into `settings`, stopping at the first value that
// is none of the ones its key can take.
class SettingsReader {
 public:
  explicit SettingsReader(Settings& settings) : settings_(settings) {}

  std::optional<SettingsTextProblem> read(const toml::table& table) {
    boolean(table, "muted", settings_.muted);
    boolean(table, "fullscreen", settings_.fullscreen);
    boolean(table, "pause_on_focus_loss", settings_.pauseOnFocusLoss);
    boolean(table, "record_last_session", settings_.recordLastSession);
    integer(table, "volume", Settings::kLowestVolume, Settings::kHighestVolume, settings_.volume);
    named(table, "scale", scaleModeNamed, "\"sharp\", \"integer\" or \"smooth\"", settings_.scale);
    named(table, "border", borderModeNamed, "\"colour\" or \"black\"", settings_.border);
    if (const toml::node* node = table.get("window"); node != nullptr && !problem_) {
      window(*node);
    }
    return problem_;
  }

 private:
  void fail(const toml::node& node, std::string what) {
    if (!problem_) problem_ = SettingsTextProblem{lineOf(node), std::move(what)};
  }

  void boolean(const toml::table& table, const char* key, bool& into) {
    const toml::node* node = table.get(key);
    if (node == nullptr || problem_) return;
    if (const auto value = node->value_exact<bool>()) {
      into = *value;
    } else {
      fail(*node, std::string(key) + " must be true or false");
    }
  }

  void integer(const toml::table& table, const char* key, std::int64_t lowest, std::int64_t highest,
               int& into) {
    const toml::node* node = table.get(key);
    if (node == nullptr || problem_) return;
    const auto value = node->value_exact<std::int64_t>();
    if (value && *value >= lowest && *value <= highest) {
      into = static_cast<int>(*value);
    } else {
      fail(*node, std::string(key) + " must be a whole number from " + std::to_string(lowest) +
                      " to " + std::to_string(highest));
    }
  }

  template <typename Mode>
  void named(const toml::table& table, const char* key,
             std::optional<Mode> (*modeNamed)(std::string_view), const char* expected, Mode& into) {
    const toml::node* node = table.get(key);
    if (node == nullptr || problem_) return;
    const auto name = node->value_exact<std::string_view>();
    const std::optional<Mode> mode = name ? modeNamed(*name) : std::nullopt;
    if (mode) {
      into = *mode;
    } else {
      fail(*node, std::string(key) + " must be " + expected);
    }
  }

  void window(const toml::node& node) {
    const toml::table* table = node.as_table();
    if (table == nullptr) {
      fail(node, "window must be a table of x, y, width and height");
      return;
    }
    constexpr std::int64_t kLeast = std::numeric_limits<int>::min();
    constexpr std::int64_t kMost = std::numeric_limits<int>::max();
    WindowPlace place;
    struct Part {
      const char* key;
      std::int64_t lowest;
      int& into;
    };
    for (const Part& part : {Part{"x", kLeast, place.x}, Part{"y", kLeast, place.y},
                             Part{"width", 1, place.width}, Part{"height", 1, place.height}}) {
      const std::string key = std::string("window.") + part.key;
      if (table->get(part.key) == nullptr) {
        fail(node, key + " is missing");
        return;
      }
      integer(*table, part.key, part.lowest, kMost, part.into);
      if (problem_) {
        // Said with the table's name, as the player finds it in the file.
        problem_->what = key + problem_->what.substr(problem_->what.find(' '));
        return;
      }
    }
    settings_.window = place;
  }

  Settings& settings_;
  std::optional<SettingsTextProblem> problem_;
};

// toml++ 3.3 reaches an unreachable branch (undefined behaviour) when its whitespace test meets
// some non-ASCII characters, which it does in keys, values, blanks and parts of strings. The
// game writes plain ASCII; a text with any other character outside a comment line (a line that
// starts with #, whose characters the library does not test; no such line when a multi-line
// string may hold it) is refused before the library sees it.
std::optional<SettingsTextProblem> characterTheReaderCannotTake(std::string_view text) {
  const bool longStrings =
      text.find(R"(""")") != std::string_view::npos || text.find("'''") != std::string_view::npos;
  int line = 1;
  std::size_t lineStart = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\n') {
      ++line;
      lineStart = i + 1;
    } else if (static_cast<unsigned char>(text[i]) >= 0x80) {
      const std::size_t first = text.find_first_not_of(" \t", lineStart);
      if (!longStrings && text[first] == '#') {
        i = std::min(text.find('\n', i), text.size()) - 1;  // on to the end of the comment
        continue;
      }
      return SettingsTextProblem{line, "a character other than ASCII outside a comment line"};
    }
  }
  return std::nullopt;
}

std::string describe(int error) {
  return std::generic_category().message(error);
}

// The first of settings.toml.bad, settings.toml.bad.1, ... that names nothing yet.
std::optional<fs::path> asideName(const fs::path& path) {
  constexpr int kTries = 1000;
  for (int n = 0; n < kTries; ++n) {
    fs::path candidate = path;
    candidate += n == 0 ? std::string(".bad") : ".bad." + std::to_string(n);
    std::error_code error;
    if (fs::symlink_status(candidate, error).type() == fs::file_type::not_found) return candidate;
  }
  return std::nullopt;
}

}  // namespace

std::optional<fs::path> settingsFilePath(const char* xdgConfigHome, const char* home) {
  if (xdgConfigHome != nullptr && *xdgConfigHome != '\0') {
    const fs::path base(xdgConfigHome);
    if (base.is_absolute()) return base / "korvalen" / "settings.toml";
  }
  if (home != nullptr && *home != '\0') {
    return fs::path(home) / ".config" / "korvalen" / "settings.toml";
  }
  return std::nullopt;
}

std::variant<Settings, SettingsTextProblem> readSettingsText(std::string_view text) {
  if (auto problem = characterTheReaderCannotTake(text)) return *std::move(problem);
  toml::table table;
  try {
    table = toml::parse(text);
  } catch (const toml::parse_error& error) {
    return SettingsTextProblem{static_cast<int>(error.source().begin.line),
                               std::string(error.description())};
  }
  Settings settings;
  if (auto problem = SettingsReader(settings).read(table)) return *std::move(problem);
  return settings;
}

namespace {

// `settings` written into `table` over what it holds.
std::string textOf(const Settings& settings, toml::table table) {
  table.insert_or_assign("volume", static_cast<std::int64_t>(settings.volume));
  table.insert_or_assign("muted", settings.muted);
  table.insert_or_assign("fullscreen", settings.fullscreen);
  table.insert_or_assign("scale", std::string(scaleModeName(settings.scale)));
  table.insert_or_assign("border", std::string(borderModeName(settings.border)));
  table.insert_or_assign("pause_on_focus_loss", settings.pauseOnFocusLoss);
  table.insert_or_assign("record_last_session", settings.recordLastSession);
  if (settings.window) {
    const WindowPlace& place = *settings.window;
    toml::table* window = table.get_as<toml::table>("window");
    if (window == nullptr) {
      table.insert_or_assign("window", toml::table{});
      window = table.get_as<toml::table>("window");
    }
    window->insert_or_assign("x", static_cast<std::int64_t>(place.x));
    window->insert_or_assign("y", static_cast<std::int64_t>(place.y));
    window->insert_or_assign("width", static_cast<std::int64_t>(place.width));
    window->insert_or_assign("height", static_cast<std::int64_t>(place.height));
  } else {
    table.erase("window");
  }
  std::ostringstream out;
  out << kHeader << table << '\n';
  return out.str();
}

}  // namespace

std::string settingsText(const Settings& settings, std::string_view previous) {
  if (!previous.empty()) {
    try {
      std::string text = textOf(settings, toml::parse(previous));
      // toml++ 3.3 writes some strings (a multi-line one holding three quotes) as TOML it
      // cannot read: a text is only written when it reads back as these settings, and
      // otherwise without the keys this version does not know.
      const auto again = readSettingsText(text);
      const Settings* read = std::get_if<Settings>(&again);
      if (read != nullptr && *read == settings) return text;
    } catch (const toml::parse_error&) {
    }
  }
  return textOf(settings, toml::table{});
}

SettingsFile::SettingsFile(std::optional<fs::path> path, Warn warn)
    : path_(std::move(path)), warn_(std::move(warn)) {}

void SettingsFile::warnOnce(std::string_view line) {
  if (warned_) return;
  warned_ = true;
  if (warn_) warn_(line);
}

Settings SettingsFile::load() {
  if (!path_) {
    writable_ = false;
    warnOnce(
        "no place to keep the settings (neither XDG_CONFIG_HOME nor HOME is set); "
        "using the defaults");
    return Settings{};
  }
  const fs::path& path = *path_;
  std::string where = path.string();
  auto contents = readWholeFile(path);
  if (const int* error = std::get_if<int>(&contents)) {
    if (*error == ENOENT || *error == ENOTDIR) return Settings{};  // none kept yet
    where += ": cannot be read (" + describe(*error) + ")";
  } else {
    const std::string& text = std::get<std::string>(contents);
    auto read = readSettingsText(text);
    if (const Settings* settings = std::get_if<Settings>(&read)) {
      keptText_ = text;
      return *settings;
    }
    const SettingsTextProblem& problem = std::get<SettingsTextProblem>(read);
    if (problem.line > 0) where += ":" + std::to_string(problem.line);
    where += ": " + problem.what;
  }

  // The file is kept for the player under a name no other file has; only when that cannot be
  // done does it stay where it is, and then nothing is written over it.
  std::string aside;
  std::error_code error;
  if (const std::optional<fs::path> name = asideName(path)) {
    fs::rename(path, *name, error);
    if (!error) aside = " (the file is now " + name->filename().string() + ")";
  } else {
    error = std::make_error_code(std::errc::file_exists);
  }
  if (error) {
    writable_ = false;
    aside = " (the file could not be moved aside: " + error.message() +
            "; it is left as it is and the settings are not kept in this run)";
  }
  warnOnce(where + "; using the defaults" + aside);
  return Settings{};
}

bool SettingsFile::save(const Settings& settings) {
  if (!path_ || !writable_) return false;
  const fs::path& path = *path_;
  const fs::path folder = path.parent_path();
  const std::string text = settingsText(settings, keptText_);
  const auto failed = [&](int error) {
    warnOnce("cannot keep the settings in " + path.string() + " (" + describe(error) + ")");
    return false;
  };

  std::error_code made;
  fs::create_directories(folder, made);
  if (made) return failed(made.value());
  if (const int error = replaceWholeFile(path, text); error != 0) return failed(error);
  keptText_ = text;
  return true;
}

}  // namespace host
