#include "host/desktop/command_line.h"

#include <getopt.h>

#include <charconv>
#include <cstddef>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "host/desktop/user_paths.h"
#include "host/recording/file_paths.h"

#ifndef KORVALEN_VERSION
#error "KORVALEN_VERSION is set by the build from the project's version"
#endif

namespace host {

namespace {

// Applies an option's value to the command line; the problem with the value, or empty.
using ApplyOption = std::string (*)(CommandLine& line, std::string_view value);

// One option: its long name, its short letter (0: none), the name of its value in the usage
// (nullptr: it takes none), its line in the usage, and what it does. A new option is one entry.
struct OptionEntry {
  const char* name;
  char letter;
  const char* valueName;
  const char* help;
  ApplyOption apply;
};

std::string invalid(std::string_view what, std::string_view value, std::string_view expected) {
  return "invalid " + std::string(what) + " '" + std::string(value) + "' (" +
         std::string(expected) + ")";
}

std::optional<int> wholeNumber(std::string_view text) {
  int value = 0;
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, value);
  if (text.empty() || error != std::errc() || stop != end) return std::nullopt;
  return value;
}

constexpr OptionEntry kOptions[] = {
    {"help", 'h', nullptr, "show this help and exit",
     [](CommandLine& line, std::string_view) {
       line.action = CommandLineAction::ShowHelp;
       return std::string();
     }},
    {"version", 0, nullptr, "show the version and exit",
     [](CommandLine& line, std::string_view) {
       line.action = CommandLineAction::ShowVersion;
       return std::string();
     }},
    {"fullscreen", 0, nullptr, "start in full screen",
     [](CommandLine& line, std::string_view) {
       line.overrides.fullscreen = true;
       return std::string();
     }},
    {"window", 0, nullptr, "start in a window",
     [](CommandLine& line, std::string_view) {
       line.overrides.fullscreen = false;
       return std::string();
     }},
    {"scale", 0, "MODE",
     "how the picture fills the window: sharp (whole multiples, then smooth for the rest; the "
     "default), integer (the largest whole multiple, black around it) or smooth",
     [](CommandLine& line, std::string_view value) {
       line.overrides.scale = scaleModeNamed(value);
       return line.overrides.scale ? std::string()
                                   : invalid("scale", value, "sharp, integer or smooth");
     }},
    {"border", 0, "MODE",
     "what shows around the picture: colour (as a real monitor's border; the default) or black",
     [](CommandLine& line, std::string_view value) {
       line.overrides.border = borderModeNamed(value);
       return line.overrides.border ? std::string() : invalid("border", value, "colour or black");
     }},
    {"volume", 0, "N", "the sound's volume, 0 to 100 per cent",
     [](CommandLine& line, std::string_view value) {
       const std::optional<int> volume = wholeNumber(value);
       if (!volume || *volume < Settings::kLowestVolume || *volume > Settings::kHighestVolume) {
         return invalid("volume", value, "a whole number from 0 to 100");
       }
       line.overrides.volume = *volume;
       return std::string();
     }},
    {"mute", 0, nullptr, "start with the sound off",
     [](CommandLine& line, std::string_view) {
       line.overrides.muted = true;
       return std::string();
     }},
    {"record", 0, "FILE",
     "record the session into FILE (a text file to play again or to share); the last session "
     "is also kept, where named below, unless the settings say no",
     [](CommandLine& line, std::string_view value) {
       line.recordFile = pathFromUtf8(value);
       return value.empty() ? std::string("option '--record' needs a file name") : std::string();
     }},
    {"play", 0, "FILE",
     "play the session recorded in FILE at its own pace, and end where it ends; the window's "
     "keys work, the game's do not (a recording given alone, or dropped on the program, plays "
     "as with --play)",
     [](CommandLine& line, std::string_view value) {
       line.playFile = pathFromUtf8(value);
       return value.empty() ? std::string("option '--play' needs a file name") : std::string();
     }},
    {"no-pause-on-focus-loss", 0, nullptr,
     "play on when the window loses the focus (a minimised window still pauses)",
     [](CommandLine& line, std::string_view) {
       line.overrides.pauseOnFocusLoss = false;
       return std::string();
     }},
};

// getopt_long's code for the option at `index`: above every letter.
constexpr int kFirstCode = 256;

const OptionEntry* optionWithCode(int code) {
  if (code >= kFirstCode && code < kFirstCode + static_cast<int>(std::size(kOptions))) {
    return &kOptions[code - kFirstCode];
  }
  for (const OptionEntry& entry : kOptions) {
    if (entry.letter != 0 && entry.letter == code) return &entry;
  }
  return nullptr;
}

std::string spelled(const OptionEntry& entry) {
  return "--" + std::string(entry.name);
}

// The problem with a word that getopt_long did not take as an option: unknown, or the start
// of more than one.
std::string unknownOption(std::string_view word) {
  if (!word.starts_with("--")) return "unknown option '" + std::string(word) + "'";
  const std::string_view name = word.substr(2, word.find('=') - 2);
  int matches = 0;
  for (const OptionEntry& entry : kOptions) {
    if (std::string_view(entry.name).starts_with(name)) ++matches;
  }
  return (matches > 1 ? "ambiguous option '--" : "unknown option '--") + std::string(name) + "'";
}

}  // namespace

CommandLine parseCommandLine(int argc, const char* const* argv, IsFile isFile) {
  if (argc == 2 && argv[1][0] != '-' && isFile != nullptr) {
    std::filesystem::path file = pathFromUtf8(argv[1]);
    if (isFile(file)) {
      CommandLine line;
      line.playFile = std::move(file);
      return line;
    }
  }
  std::vector<option> longOptions;
  std::string letters = ":";  // ':' first: a missing value is told apart from an unknown option
  for (std::size_t i = 0; i < std::size(kOptions); ++i) {
    const OptionEntry& entry = kOptions[i];
    const int takes = entry.valueName != nullptr ? required_argument : no_argument;
    longOptions.push_back(option{entry.name, takes, nullptr, kFirstCode + static_cast<int>(i)});
    if (entry.letter != 0) {
      letters += entry.letter;
      if (takes == required_argument) letters += ':';
    }
  }
  longOptions.push_back(option{nullptr, 0, nullptr, 0});

  // getopt_long reorders the words it is given: it works on a copy of them.
  std::vector<std::string> words(argv, argv + argc);
  std::vector<char*> pointers;
  for (std::string& word : words) pointers.push_back(word.data());
  pointers.push_back(nullptr);

  CommandLine line;
  const auto refuse = [&line](std::string problem) {
    line.action = CommandLineAction::Refuse;
    line.problem = std::move(problem);
    line.overrides = {};
    return line;
  };
  optind = 0;  // 0, not 1: glibc starts its scan afresh
  opterr = 0;  // the problems are told by main, in its own words
  for (;;) {
    const int code =
        getopt_long(argc, pointers.data(), letters.c_str(), longOptions.data(), nullptr);
    if (code == -1) break;
    if (code == '?') {
      // optopt is the option's code when it was given a value it does not take, the letter of
      // an unknown short option, and 0 for an unknown long one (the word just passed).
      if (const OptionEntry* entry = optionWithCode(optopt); entry != nullptr && optopt != 0) {
        return refuse("option '" + spelled(*entry) + "' takes no value");
      }
      if (optopt != 0) return refuse("unknown option '-" + std::string(1, char(optopt)) + "'");
      return refuse(unknownOption(pointers[optind - 1]));
    }
    const OptionEntry* entry = optionWithCode(code == ':' ? optopt : code);
    if (entry == nullptr) return refuse("unknown option");
    if (code == ':') return refuse("option '" + spelled(*entry) + "' needs a value");
    std::string problem = entry->apply(line, optarg != nullptr ? optarg : "");
    if (!problem.empty()) return refuse(std::move(problem));
    if (line.action != CommandLineAction::Play) return line;
  }
  if (optind < argc) return refuse("unexpected argument '" + std::string(pointers[optind]) + "'");
  if (!line.recordFile.empty() && !line.playFile.empty()) {
    return refuse("--record and --play cannot go together");
  }
  return line;
}

std::string usageText() {
  std::string text =
      "Usage: korvalen [OPTION]...\n"
      "KORVALEN, an arcade game of city defence, in its window.\n"
      "\n"
      "Options:\n";
  constexpr std::size_t kHelpColumn = 30;
  constexpr std::size_t kWidth = 96;
  for (const OptionEntry& entry : kOptions) {
    std::string left = entry.letter != 0 ? std::string("  -") + entry.letter + ", " : "      ";
    left += spelled(entry);
    if (entry.valueName != nullptr) left += std::string("=") + entry.valueName;
    text += left;
    // The help, wrapped at word ends into its column, starting on the next line when the
    // option is too long for the column.
    std::size_t column = left.size();
    if (column + 2 > kHelpColumn) {
      text += '\n';
      column = 0;
    }
    std::string_view rest = entry.help;
    bool first = true;
    while (!rest.empty()) {
      text.append(kHelpColumn - column, ' ');
      std::size_t take = rest.size();
      if (kHelpColumn + take > kWidth) {
        take = rest.rfind(' ', kWidth - kHelpColumn);
        if (take == std::string_view::npos) take = rest.size();
      }
      text.append(rest.substr(0, take));
      text += '\n';
      rest.remove_prefix(std::min(rest.size(), take + 1));
      column = 0;
      first = false;
    }
    if (first) text += '\n';
  }
  text +=
      "\n"
      "The options hold for this run only. The settings that the game keeps from run to run\n"
      "are in " +
      std::string(kUserSettingsFilePlace) +
      ";\nthe game writes them whenever you change one while playing.\n"
      "The last session is kept in " +
      std::string(kUserLastSessionFilePlace) +
      ".\n"
      "\n"
      "Keys of the window (they never reach the game):\n"
      "  Alt+Enter, F11              full screen on and off\n"
      "  Pause, F12                  pause and resume\n"
      "  Ctrl+M                      sound off and on\n"
      "  Ctrl+Minus, Ctrl+Plus       volume down, up, in steps of 10 %\n"
      "  Ctrl+Q                      quit at once, as the close button does\n";
  return text;
}

std::string versionText() {
  return std::string("korvalen ") + KORVALEN_VERSION + "\n";
}

}  // namespace host
