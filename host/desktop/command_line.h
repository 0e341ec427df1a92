#pragma once
// The window program's command line, GNU style: what the run is to do and the settings it
// overrides for this run. Pure: reads the arguments, prints nothing and touches no device, so
// that main can answer --help, --version and a mistake before anything opens.

#include <cstdint>
#include <filesystem>
#include <string>

#include "host/shell/settings.h"

namespace host {

enum class CommandLineAction : std::uint8_t { Play, ShowHelp, ShowVersion, Refuse };

struct CommandLine {
  CommandLineAction action = CommandLineAction::Play;
  SettingsOverrides overrides;       // Play: the settings given for this run
  std::filesystem::path recordFile;  // Play: --record FILE, the file to record the session into
  bool force = false;                // Play: --force, recordFile is written over when it is there
  std::filesystem::path playFile;    // Play: --play FILE (or FILE alone), the recording to play
  std::string problem;               // Refuse: what is wrong, without the program's name
};

// Whether a path names an existing file (main's asks the file system).
using IsFile = bool (*)(const std::filesystem::path& path);

// Reads argv[1..argc-1] (argv[0] is the program's name), words of UTF-8. Options may come in
// any order and the last of two that contradict each other holds; --help and --version answer
// at once; the first mistake refuses the whole line. A lone word that `isFile` says is a file
// means --play with it, as when a recording is dropped on the program (nullptr: no word is).
// Called once by main before anything else; getopt_long's own state is set afresh on each call.
CommandLine parseCommandLine(int argc, const char* const* argv, IsFile isFile = nullptr);

// What --help prints: the usage, every option, where the settings are kept and the host keys.
std::string usageText();

// What --version prints: "korvalen <version>" and a newline.
std::string versionText();

}  // namespace host
