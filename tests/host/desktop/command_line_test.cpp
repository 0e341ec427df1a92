/*
 * Runs command lines through parseCommandLine and checks the action, overrides, file names and
 * problem text that come back. Most tests are tables of word lists, which a helper turns into an
 * argv with the program name in front; the words are joined again only to label a failure. The
 * tests on the usage text tie it to the parser by feeding the options it lists back in, and check
 * its layout and the folders it names. The tests share no state and can run in any order.
 */
#include "host/desktop/command_line.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <initializer_list>
#include <regex>
#include <string>
#include <vector>

#include "host/desktop/user_paths.h"
#include "host/recording/file_paths.h"

namespace {

using host::CommandLine;
using host::CommandLineAction;
using host::SettingsOverrides;

// The program name takes the place of argv[0], so the words under test start at index 1. No null
// pointer closes the array as it would in main, so the parser has to go by the count.
CommandLine parse(std::initializer_list<const char*> words) {
  std::vector<const char*> argv{"korvalen"};
  argv.insert(argv.end(), words);
  return host::parseCommandLine(static_cast<int>(argv.size()), argv.data());
}

std::string joined(std::initializer_list<const char*> words) {
  std::string line;
  for (const char* word : words) line += std::string(" ") + word;
  return line;
}

TEST(CommandLine, acceptedLinesGiveTheirActionAndOverrides) {
  struct Case {
    // The list does not own its words. The arrays behind it live as long as the table because the
    // table is initialised in place with braces; a Case built elsewhere and copied in would point
    // at arrays already gone.
    std::initializer_list<const char*> words;
    CommandLineAction action;
    SettingsOverrides overrides;
  };
  // Starts from default overrides and applies one edit, so a row names just the options it sets
  // and the comparison also catches an override set by mistake.
  const auto with = [](auto edit) {
    SettingsOverrides o;
    edit(o);
    return o;
  };
  const Case cases[] = {
      {{}, CommandLineAction::Play, {}},
      {{"-h"}, CommandLineAction::ShowHelp, {}},
      {{"--help"}, CommandLineAction::ShowHelp, {}},
      {{"--version"}, CommandLineAction::ShowVersion, {}},
      // --help answers where it stands: what follows it is not read.
      {{"--mute", "--help", "--bogus"}, CommandLineAction::ShowHelp, with([](auto& o) {
         // What was read before --help is kept, here the mute.
         o.muted = true;
       })},
      {{"--fullscreen"}, CommandLineAction::Play, with([](auto& o) { o.fullscreen = true; })},
      {{"--fullscreen", "--window"}, CommandLineAction::Play, with([](auto& o) {
         // The later --window wins over the earlier --fullscreen.
         o.fullscreen = false;
       })},
      {{"--scale", "integer"}, CommandLineAction::Play, with([](auto& o) {
         o.scale = host::ScaleMode::Integer;
       })},
      {{"--scale=smooth", "--border=black"}, CommandLineAction::Play, with([](auto& o) {
         o.scale = host::ScaleMode::Smooth;
         o.border = host::BorderMode::Black;
       })},
      {{"--volume", "0"}, CommandLineAction::Play, with([](auto& o) { o.volume = 0; })},
      {{"--volume=100", "--mute"}, CommandLineAction::Play, with([](auto& o) {
         // 0 and 100 are both taken, while 101 and -1 are refused in the table of mistakes. Muting
         // is a separate override and leaves the volume as given.
         o.volume = 100;
         o.muted = true;
       })},
      {{"--no-pause-on-focus-loss"}, CommandLineAction::Play, with([](auto& o) {
         o.pauseOnFocusLoss = false;
       })},
      // A long option may be shortened while it stays the only one it starts.
      {{"--full", "--vol=35"}, CommandLineAction::Play, with([](auto& o) {
         o.fullscreen = true;
         o.volume = 35;
       })},
      {{
           "--",
       },
       CommandLineAction::Play,
       {}},
  };
  for (const Case& c : cases) {
    const CommandLine line = parse(c.words);
    EXPECT_EQ(line.action, c.action) << joined(c.words);
    EXPECT_EQ(line.overrides, c.overrides) << joined(c.words);
    EXPECT_EQ(line.problem, "") << joined(c.words);
  }
}

TEST(CommandLine, recordAndPlayNameTheirFiles) {
  const CommandLine recorded = parse({"--record", "my game.txt", "--mute"});
  EXPECT_EQ(recorded.action, CommandLineAction::Play);
  EXPECT_EQ(recorded.recordFile, "my game.txt");
  EXPECT_EQ(recorded.playFile, "");
  EXPECT_FALSE(recorded.force);
  // --force counts wherever it stands, here ahead of the --record it goes with.
  EXPECT_TRUE(parse({"--force", "--record", "my game.txt"}).force);
  const CommandLine played = parse({"--play=best.txt"});
  EXPECT_EQ(played.playFile, "best.txt");
  EXPECT_EQ(played.recordFile, "");
}

// A recording given alone plays, as when it is dropped on the program; anything else alone is
// still an argument the program does not take.
TEST(CommandLine, aLoneExistingFilePlaysAsWithPlay) {
  // Replaces the look at the disk, so the test needs no real file. The letters outside ASCII check
  // that the argument survives the way into a path and back through pathText.
  const host::IsFile onlyGameTxt = [](const std::filesystem::path& path) {
    return path == std::filesystem::path("C:/Users/José/Игра.txt");
  };
  const auto parseWith = [](std::initializer_list<const char*> words, host::IsFile isFile) {
    std::vector<const char*> argv{"korvalen"};
    argv.insert(argv.end(), words);
    return host::parseCommandLine(static_cast<int>(argv.size()), argv.data(), isFile);
  };
  const CommandLine dropped = parseWith({"C:/Users/José/Игра.txt"}, onlyGameTxt);
  EXPECT_EQ(dropped.action, CommandLineAction::Play);
  EXPECT_EQ(host::pathText(dropped.playFile), "C:/Users/José/Игра.txt");
  EXPECT_TRUE(dropped.recordFile.empty());

  struct Case {
    std::initializer_list<const char*> words;
    // With a null function no argument counts as a file, so even the path accepted above is
    // refused.
    host::IsFile isFile;
    const char* problem;
  };
  const Case refused[] = {
      {{"other.txt"}, onlyGameTxt, "unexpected argument 'other.txt'"},
      {{"C:/Users/José/Игра.txt"}, nullptr, "unexpected argument 'C:/Users/José/Игра.txt'"},
      {{"--mute", "C:/Users/José/Игра.txt"},
       onlyGameTxt,
       "unexpected argument 'C:/Users/José/Игра.txt'"},
      {{"C:/Users/José/Игра.txt", "C:/Users/José/Игра.txt"},
       onlyGameTxt,
       "unexpected argument 'C:/Users/José/Игра.txt'"},
  };
  for (const Case& c : refused) {
    const CommandLine line = parseWith(c.words, c.isFile);
    EXPECT_EQ(line.action, CommandLineAction::Refuse) << joined(c.words);
    EXPECT_EQ(line.problem, c.problem) << joined(c.words);
  }
  // An option alone is read as an option, whatever file it might name.
  EXPECT_EQ(parseWith({"--help"}, [](const std::filesystem::path&) { return true; }).action,
            CommandLineAction::ShowHelp);
}

TEST(CommandLine, mistakesAreRefusedWithWhatIsWrong) {
  struct Case {
    std::initializer_list<const char*> words;
    const char* problem;
  };
  const Case cases[] = {
      {{"--bogus"}, "unknown option '--bogus'"},
      {{"--bogus=3"}, "unknown option '--bogus'"},
      {{"-x"}, "unknown option '-x'"},
      {{"-hx"}, ""},  // -h answers before the x is read
      {{"--volume", "101"}, "invalid volume '101' (a whole number from 0 to 100)"},
      {{"--volume=-1"}, "invalid volume '-1' (a whole number from 0 to 100)"},
      {{"--volume=5%"}, "invalid volume '5%' (a whole number from 0 to 100)"},
      {{"--volume="}, "invalid volume '' (a whole number from 0 to 100)"},
      {{"--volume"}, "option '--volume' needs a value"},
      {{"--scale", "blurry"}, "invalid scale 'blurry' (sharp, integer or smooth)"},
      {{"--scale=Sharp"}, "invalid scale 'Sharp' (sharp, integer or smooth)"},
      {{"--border", "color"}, "invalid border 'color' (colour or black)"},
      {{"--mute=yes"}, "option '--mute' takes no value"},
      {{"--version=2"}, "option '--version' takes no value"},
      {{"game.sav"}, "unexpected argument 'game.sav'"},
      {{"--mute", "--", "--help"}, "unexpected argument '--help'"},
      // The first mistake is the one told, and it refuses what came before it too.
      {{"--record", "a.txt", "--play", "b.txt"}, "--record and --play cannot go together"},
      {{"--record="}, "option '--record' needs a file name"},
      {{"--play"}, "option '--play' needs a value"},
      {{"--fullscreen", "--volume=7x", "--bogus"},
       "invalid volume '7x' (a whole number from 0 to 100)"},
  };
  for (const Case& c : cases) {
    const CommandLine line = parse(c.words);
    // An empty problem marks the line that is answered with help instead of being refused; its
    // overrides are not checked.
    if (*c.problem == '\0') {
      EXPECT_EQ(line.action, CommandLineAction::ShowHelp) << joined(c.words);
      continue;
    }
    EXPECT_EQ(line.action, CommandLineAction::Refuse) << joined(c.words);
    EXPECT_EQ(line.problem, c.problem) << joined(c.words);
    EXPECT_EQ(line.overrides, SettingsOverrides{}) << joined(c.words);
  }
}

// Checks both directions: the loop over the usage text finds options the parser refuses, and the
// fixed list below finds options the text leaves out.
TEST(CommandLine, everyOptionTheUsageListsIsAcceptedAndEveryOneAcceptedIsListed) {
  const std::string usage = host::usageText();
  // Matches an option at the start of a line: two blanks, then a short form such as "-h, " or four
  // blanks in its place, then the long name. Group 1 is the name without its dashes, and group 2
  // is matched only when the option shows a value. An option set out with another indent would not
  // be found.
  const std::regex listed(R"(^  (?:-\w, |    )--([a-z-]+)(=\w+)?)", std::regex::multiline);
  std::vector<std::string> names;
  // The iterator refers to both the text and the expression without copying them, so both have to
  // be named variables that outlive the loop.
  for (auto it = std::sregex_iterator(usage.begin(), usage.end(), listed);
       it != std::sregex_iterator(); ++it) {
    const std::string name = (*it)[1];
    names.push_back(name);
    // A value each option with one takes.
    const std::string word = "--" + name +
                             ((*it)[2].matched ? (name == "volume"  ? "=50"
                                                  : name == "scale" ? "=sharp"
                                                                    : "=black")
                                               : "");
    // The value depends on the name: 50 for volume, sharp for scale and black for the others,
    // which suits border and serves as a file name for record and play. A new option that takes a
    // value and refuses black needs a branch of its own above.
    EXPECT_NE(parse({word.c_str()}).action, CommandLineAction::Refuse) << word;
  }
  // This list is kept by hand. An option added to the parser has to be added here too, or its
  // absence from the usage text goes unnoticed.
  for (const char* option : {"help", "version", "fullscreen", "window", "scale", "border", "volume",
                             "mute", "no-pause-on-focus-loss", "record", "force", "play"}) {
    EXPECT_NE(std::find(names.begin(), names.end(), option), names.end()) << option;
  }
  // The host keys are the window's; the player finds them in the help too.
  for (const char* keys :
       {"Alt+Enter, F11", "Pause, F12", "Ctrl+M", "Ctrl+Minus, Ctrl+Plus", "Ctrl+Q"}) {
    EXPECT_NE(usage.find(keys), std::string::npos) << keys;
  }
  EXPECT_NE(usage.find("settings.toml"), std::string::npos);
}

TEST(CommandLine, usageFitsEightyColumnsAndNamesThisSystemsFolders) {
  const std::string usage = host::usageText();
  std::size_t lineStart = 0;
  // Steps from newline to newline, so after the loop lineStart is just past the last one; text
  // left over without a newline makes the check below the loop fail.
  for (std::size_t end; (end = usage.find('\n', lineStart)) != std::string::npos;
       lineStart = end + 1) {
    const std::string line = usage.substr(lineStart, end - lineStart);
    EXPECT_LE(line.size(), 80u) << line;
    // On an empty line the search returns npos, and npos + 1 wraps to 0, which equals the size, so
    // empty lines pass. A line of blanks alone also gives 0 but has a larger size, and fails.
    EXPECT_EQ(line.find_last_not_of(' ') + 1, line.size()) << "ends in a blank: " << line;
  }
  EXPECT_EQ(lineStart, usage.size()) << "the last line has no newline";
  // The folders' words may be wrapped at their blanks.
  const auto named = [&usage](std::string_view words) {
    // Both texts get a blank for each newline, so "a\nb" in the usage matches "a b". Wrapped lines
    // must not be indented, as the extra blanks would stay and break the match.
    std::string flowing;
    for (const char c : usage) flowing += c == '\n' ? ' ' : c;
    std::string wanted(words);
    std::replace(wanted.begin(), wanted.end(), '\n', ' ');
    return flowing.find(wanted) != std::string::npos;
  };
  EXPECT_TRUE(named(host::kUserSettingsFilePlace)) << host::kUserSettingsFilePlace;
  EXPECT_TRUE(named(host::kUserStateFolderPlace)) << host::kUserStateFolderPlace;
}

TEST(CommandLine, versionNamesTheProgramAndItsVersion) {
  // regex_match has to cover the whole text, so anything before the name or after the closing
  // newline fails, as does a version without exactly three numbers.
  EXPECT_TRUE(std::regex_match(host::versionText(), std::regex(R"(korvalen \d+\.\d+\.\d+\n)")))
      << host::versionText();
}

}  // namespace
