#pragma once
// The settings as the player reads and edits them, the same text in every host (a file on the
// desktop, local storage in the page): TOML, read with toml++. One reading and one validation
// for every host. A bad line costs only itself: a value its key cannot take keeps that setting's
// default, a line that is not TOML is left out, and everything else is still read. Writing edits
// the text it was read from, so that the player's comments, layout and the keys this version
// does not know stay as they were. Pure text in and out; any one thread at a time.

#include <string>
#include <string_view>
#include <vector>

#include "host/shell/settings.h"

namespace host {

// What is wrong on one line of a settings text (1 the first line; 0 the whole text), and what
// is used instead: "volume must be a whole number from 0 to 100; using the default".
struct SettingsTextProblem {
  int line = 0;
  std::string what;
  friend bool operator==(const SettingsTextProblem&, const SettingsTextProblem&) = default;
};

// The settings a text gives, and each of its lines that could not be taken.
struct SettingsTextRead {
  Settings settings;
  std::vector<SettingsTextProblem> problems;  // in the order of their lines, one a line
};

// The settings of `text`: each key that is missing, or whose value it cannot take, keeps its
// default; keys this version does not know are ignored (a later version may have written them);
// a line that is not TOML, or holds a character other than ASCII outside a comment line, is left
// out and the rest is read. A UTF-8 byte-order mark at the start is passed over. Only a text
// whose broken lines cannot be found gives the defaults throughout.
SettingsTextRead readSettingsText(std::string_view text);

// The text of `settings`, made from `previous` (the text last read or written; empty for none):
// each line whose value is already what `settings` says is kept byte for byte, with its comments
// and the byte-order mark, a value that differs is written in place, a key that is missing is
// added to its table, and a line `previous` could not take is kept as a comment. Keys this
// version does not know stay as they were. The text always reads back as `settings` with no
// problem; where `previous` cannot be edited into such a text, its comments are given up first
// and only then the keys this version does not know.
std::string settingsText(const Settings& settings, std::string_view previous);

}  // namespace host
