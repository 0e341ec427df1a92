#pragma once
// The names of the keys of a PC keyboard, one set for every host: the names the settings file
// binds keys by ("Escape", "Space", "Left Ctrl", "Keypad 5"), written as SDL names its scancodes
// so that a player who has seen them elsewhere finds the same words, and the browser's
// KeyboardEvent.code of each key, so that the page finds the same key by its place. Pure tables;
// any thread.

#include <span>
#include <string_view>

#include "host/shell/settings.h"

namespace host {

// A key of the table with its name.
struct NamedKey {
  KeyUsage usage;
  std::string_view name;
};

// A key of the table with the browser's name of its place.
struct DomCodeKey {
  std::string_view code;
  KeyUsage usage;
};

// Every key of a PC keyboard that has a name, in the order of their usages; each usage and each
// name once.
std::span<const NamedKey> namedKeys();

// The browser's code of every key of namedKeys() that the browser has one for, and the older
// codes some browsers still give for a few of them ("OSLeft" for "MetaLeft").
std::span<const DomCodeKey> domCodeKeys();

// The name of the key at `usage` as the settings write it; empty for a key the table lacks.
std::string_view keyName(KeyUsage usage);

// The key named `name`, in any mix of capitals and small letters ("left ctrl" is "Left Ctrl");
// 0 for a name the table lacks.
KeyUsage keyNamed(std::string_view name);

// The key whose place the browser calls `code` (KeyboardEvent.code: "KeyA" 4, "ArrowUp" 82,
// "ControlLeft" 224); 0 for a code the table lacks. Codes are matched exactly, as the browser
// gives them.
KeyUsage keyForDomCode(std::string_view code);

}  // namespace host
