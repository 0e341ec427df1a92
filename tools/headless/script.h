#pragma once
// The script language of korvalen-headless: one command a line, parsed in full before
// anything runs, so a bad line is reported before the program starts.

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "machine/keyboard/keyboard_buffer.h"
#include "machine/system/host.h"

namespace tools {

enum class CommandKind : std::uint8_t {
  Clock,       // sets the virtual time of day
  Keys,        // `key` and `type`: puts keys into the keyboard buffer
  Input,       // runs until the program waits for a key with the buffer empty
  Iterations,  // runs until `count` more main-loop iterations are done, at the loop's head
  Seconds,     // lets `durationNs` of virtual time pass
  Screen,      // writes the picture
  State,       // writes the state as JSON
  Sound,       // writes the sound log as CSV
  Play,        // runs the program on a recorded session until the recording ends
  Record,      // records the whole run into a file (where it stands in the script is no matter)
};

enum class ImageFormat : std::uint8_t { Pgm, Ppm, Png };

struct Command {
  CommandKind kind = CommandKind::Input;
  int line = 0;  // 1-based line of the script it came from
  machine::TimeOfDay time{};
  std::vector<machine::Key> keys;
  std::uint64_t count = 0;
  std::int64_t durationNs = 0;
  std::string file;
  ImageFormat format = ImageFormat::Pgm;
};

// Immediate commands run at once where the program stands; the others let it run.
bool isImmediate(CommandKind kind);

struct Script {
  std::vector<Command> commands;
  bool hasSoundCommand = false;
  std::string playFile;    // the recording of the one `play` command, if any
  std::string recordFile;  // the file of the one `record` command, if any
};

struct ScriptError {
  int line = 0;
  std::string message;  // what is wrong, without the line number
};

// Parses a whole script; the first bad line is the error.
std::variant<Script, ScriptError> parseScript(std::string_view text);

// The key that `key NAME` puts into the buffer; false when NAME is no key.
bool keyForName(std::string_view name, machine::Key& key);

}  // namespace tools
