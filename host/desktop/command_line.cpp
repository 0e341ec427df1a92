/*
 * One table of options drives both the parsing and the help. The parser builds getopt_long's long
 * and short option lists from it, finds the matched entry again by its code and runs that entry's
 * function on the value; the usage text walks the same entries in the same order. Parsing fills a
 * single CommandLine, and the first problem turns it into a refusal with its overrides emptied.
 * State outside the call is getopt_long's globals, which are set before the scan and read after
 * its steps.
 */
#include "host/desktop/command_line.h"

#include <getopt.h>

#include <algorithm>
#include <charconv>
#include <cstddef>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "host/desktop/pictures_folder.h"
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
  // Without the leading dashes. getopt_long is given this very pointer, so the text must outlive
  // the parse, as a literal does.
  const char* name;
  char letter;
  // Also decides the parsing: an entry with a name here is registered as required_argument, one
  // without as no_argument.
  const char* valueName;
  // Words are parted by single spaces, since appendWrapped breaks the text at each one.
  const char* help;
  // Gets an empty value when the option takes none. A text returned from here refuses the whole
  // command line.
  ApplyOption apply;
};

// For the value "abc" of --volume this gives: invalid volume 'abc' (a whole number from 0 to 100).
std::string invalid(std::string_view what, std::string_view value, std::string_view expected) {
  return "invalid " + std::string(what) + " '" + std::string(value) + "' (" +
         std::string(expected) + ")";
}

// The number must take up the whole text: "12x" stops at the x and gives none, as do an empty text
// and a number too large for int. A minus sign is read, so "-5" gives -5 and the range is left to
// the caller.
std::optional<int> wholeNumber(std::string_view text) {
  int value = 0;
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, value);
  if (text.empty() || error != std::errc() || stop != end) return std::nullopt;
  return value;
}

// An entry's place in the table is its identity while parsing: index i gets the code kFirstCode +
// i, so "volume" at index 6 is 262. The lambdas must capture nothing, or they would not convert to
// ApplyOption.
constexpr OptionEntry kOptions[] = {
    {"help", 'h', nullptr, "show this help and exit",
     [](CommandLine& line, std::string_view) {
       // Any action other than Play makes the parse loop return right after this option.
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
       // Shares its field with --window, which is how the later of the two wins.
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
       // Stored first and tested after: when the name is not known, refuse empties all the
       // overrides, so the failed result does not leave the parser.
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
    {"volume", 0, "N", "the volume, 0 (silent) to 100 (full)",
     [](CommandLine& line, std::string_view value) {
       const std::optional<int> volume = wholeNumber(value);
       // The test for no number comes first, as the two after it read the value. The message
       // spells the limits out, so it has to change along with the constants.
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
     "record the session into FILE, a text file to play again or to share; a file that is "
     "there already is left as it is, unless --force is given",
     [](CommandLine& line, std::string_view value) {
       // An empty path later means that the option was not given, so "--record=" has to be refused
       // here.
       line.recordFile = pathFromUtf8(value);
       return value.empty() ? std::string("option '--record' needs a file name") : std::string();
     }},
    {"force", 0, nullptr, "with --record, write over FILE when it is there",
     [](CommandLine& line, std::string_view) {
       line.force = true;
       return std::string();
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

// The widest line of the help: it fits a terminal of 80 columns.
constexpr std::size_t kUsageWidth = 79;

// Appends `first` (which may end in a newline), then `words` wrapped at word ends into lines
// from column `column` up to kUsageWidth, the first one after `first`.
void appendWrapped(std::string& text, std::string_view first, std::string_view words,
                   std::size_t column) {
  // The first word follows `first` without a space of its own, so a caller that wants a gap there
  // must leave room before `column`.
  text += first;
  // Only what follows the last newline counts towards the current column. For "  -h, --help" that
  // is 12, so 18 spaces lead to column 30; after a trailing newline it is 0.
  const std::size_t lineStart = first.rfind('\n');
  std::size_t at =
      lineStart == std::string_view::npos ? first.size() : first.size() - lineStart - 1;
  bool lineEmpty = true;
  while (!words.empty()) {
    // find gives npos at the last word, and the min turns that into the rest of the text.
    const std::size_t length = std::min(words.find(' '), words.size());
    const std::string_view word = words.substr(0, length);
    words.remove_prefix(std::min(words.size(), length + 1));
    // The 1 is the space before the word: from column 70 a word of 8 ends at 79 and stays, one of
    // 9 wraps. A word too long for any line is still written whole, on a line of its own.
    if (!lineEmpty && at + 1 + word.size() > kUsageWidth) {
      text += '\n';
      at = 0;
      lineEmpty = true;
    }
    if (lineEmpty) {
      if (at < column) text.append(column - at, ' ');
      at = std::max(at, column);
    } else {
      text += ' ';
      ++at;
    }
    text += word;
    at += word.size();
    lineEmpty = false;
  }
  text += '\n';
}

// getopt_long's code for the option at `index`: above every letter.
constexpr int kFirstCode = 256;

// Codes from kFirstCode up index the table and lower ones are compared with the letters: 262 finds
// "volume", 'h' finds "help". Entries without a letter are passed over, so code 0 finds nothing.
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
  // Cuts off the dashes and any value: "--vo=3" leaves "vo". Without a '=' the count stays huge
  // after the subtraction and substr stops at the end of the word.
  const std::string_view name = word.substr(2, word.find('=') - 2);
  int matches = 0;
  for (const OptionEntry& entry : kOptions) {
    // "--f" starts both "fullscreen" and "force", so it is told as ambiguous.
    if (std::string_view(entry.name).starts_with(name)) ++matches;
  }
  return (matches > 1 ? "ambiguous option '--" : "unknown option '--") + std::string(name) + "'";
}

}  // namespace

CommandLine parseCommandLine(int argc, const char* const* argv, IsFile isFile) {
  // The count is tested before argv[1] is read. A lone word that is not a file falls through to
  // the scan and is refused below as an unexpected argument.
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
    // With a null flag getopt_long returns the code itself instead of storing it somewhere.
    longOptions.push_back(option{entry.name, takes, nullptr, kFirstCode + static_cast<int>(i)});
    if (entry.letter != 0) {
      letters += entry.letter;
      if (takes == required_argument) letters += ':';
    }
  }
  // getopt_long finds the end of the list by this entry of zeros.
  longOptions.push_back(option{nullptr, 0, nullptr, 0});

  // getopt_long reorders the words it is given: it works on a copy of them.
  std::vector<std::string> words(argv, argv + argc);
  // These point into the strings of `words`, which must not be changed or resized while the scan
  // runs.
  std::vector<char*> pointers;
  for (std::string& word : words) pointers.push_back(word.data());
  pointers.push_back(nullptr);

  CommandLine line;
  // Empties the overrides so that a refused line carries no settings, and returns a copy of
  // `line`. The file paths stay as they were read.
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
    // For a missing value the code is ':' and the option's own code is in optopt.
    const OptionEntry* entry = optionWithCode(code == ':' ? optopt : code);
    if (entry == nullptr) return refuse("unknown option");
    // Reached by "--volume" as the last word. "--volume=" has a value, an empty one, and is judged
    // by the entry's own function.
    if (code == ':') return refuse("option '" + spelled(*entry) + "' needs a value");
    // optarg is null for an option without a value, and a string_view must not be made from null.
    std::string problem = entry->apply(line, optarg != nullptr ? optarg : "");
    if (!problem.empty()) return refuse(std::move(problem));
    // Help or version ends the scan here: a mistake after it is not seen, one before it has
    // already refused the line.
    if (line.action != CommandLineAction::Play) return line;
  }
  if (optind < argc) return refuse("unexpected argument '" + std::string(pointers[optind]) + "'");
  // Checked after the scan, so the order of the two options does not matter.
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
  for (const OptionEntry& entry : kOptions) {
    // Both forms are six characters wide, which lines up the long names.
    std::string left = entry.letter != 0 ? std::string("  -") + entry.letter + ", " : "      ";
    left += spelled(entry);
    if (entry.valueName != nullptr) left += std::string("=") + entry.valueName;
    // The help in its column, on the next line when the option is too long for the column.
    if (left.size() + 2 > kHelpColumn) left += '\n';
    // "--no-pause-on-focus-loss" makes `left` 30 wide, over the limit with its gap of two, so its
    // help starts on the next line; "--fullscreen" makes it 18 and is padded by 12.
    appendWrapped(text, left, entry.help, kHelpColumn);
  }
  text += '\n';
  appendWrapped(text, "",
                std::string("The options hold for this run only. The settings that the game "
                            "keeps from run to run are in ") +
                    kUserSettingsFilePlace +
                    "; the game writes them whenever you change one while playing.",
                0);
  text += '\n';
  appendWrapped(text, "",
                std::string("Every session is recorded into sessions/ in ") +
                    kUserStateFolderPlace +
                    ", one file a session named by its start, the newest 50 kept; "
                    "last-session.txt there is the newest. record_last_session = false in the "
                    "settings keeps none.",
                0);
  text += '\n';
  appendWrapped(text, "",
                std::string("Print and Ctrl+P save the picture as a PNG file of 1280 x 960 "
                            "into ") +
                    kUserScreenshotFolderPlace + ", named by the time it was taken.",
                0);
  // Added as it stands, without wrapping, so its lines have to be kept within the width by hand.
  text +=
      "\n"
      "Keys of the window (they never reach the game):\n"
      "  Alt+Enter, F11              full screen on and off\n"
      "  Pause, F12                  pause and resume\n"
      "  Ctrl+M                      sound off and on\n"
      "  Ctrl+Minus, Ctrl+Plus       volume down, up, 3 dB a step\n"
      "  Ctrl+Q                      quit at once, as the close button does\n"
      "  Print, Ctrl+P               save a screenshot\n"
      "  Tab (held, with --play)     play the recording four times as fast\n";
  return text;
}

std::string versionText() {
  return std::string("korvalen ") + KORVALEN_VERSION + "\n";
}

}  // namespace host
