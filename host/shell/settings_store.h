#pragma once
// Where a host keeps the text of the player's settings from run to run (a file on the desktop,
// local storage in the page), behind one interface, so that how the settings are kept
// (SettingsKeeper) is written once for every host. A store only holds text: what it means is the
// keeper's. Implementations: SettingsFileStore (host/desktop/), the page's own (host/web/),
// MemorySettingsStore (the run's memory alone). One thread at a time: the game thread, or main
// before the game starts.

#include <cstdint>
#include <string>
#include <string_view>

namespace host {

// What a store holds, as read at the start of a run.
struct StoredSettingsText {
  enum class State : std::uint8_t {
    None,        // nothing is kept yet
    Kept,        // `text` is what is kept
    Unreadable,  // something is kept that cannot be read: `problem` says why ("Is a directory")
  };
  State state = State::None;
  std::string text;
  std::string problem;
};

// What a store did when asked to change what it holds: done, with what the request asked for
// (the name of a copy kept aside), or not done, with why ("No space left on device").
struct SettingsStoreResult {
  bool done = false;
  std::string detail;
};

class SettingsStore {
 public:
  virtual ~SettingsStore() = default;

  // Where the text is kept, as the player would look for it ("/home/p/.config/korvalen/
  // settings.toml"): every message about the settings starts with it.
  virtual std::string where() const = 0;

  // What is kept now. Called by the keeper once, at the start of a run.
  virtual StoredSettingsText read() = 0;

  // Puts `text` in place of what is kept, whole: a later read finds the old text or the new
  // one, never a part of either. Called by the keeper after the player changed a setting.
  virtual SettingsStoreResult write(std::string_view text) = 0;

  // Keeps what is held now, as it is, under a name nothing else has (asideName(), from 0 up),
  // so that the writes that follow lose none of it; done with that name as the player finds it
  // beside the kept text ("settings.toml.bad.1"). Called by the keeper before it first writes
  // over a text that had problems or could not be read. Not done: the keeper then writes
  // nothing in this run.
  virtual SettingsStoreResult keepAside() = 0;
};

// The name of the `n`th copy kept aside of what is called `name`: settings.toml.bad for 0, then
// settings.toml.bad.1, settings.toml.bad.2, ...
std::string asideName(std::string_view name, int n);

}  // namespace host
