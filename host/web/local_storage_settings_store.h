#pragma once
// Where the page keeps the player's settings: the same TOML text as the window's settings file,
// under one key of the browser's local storage, read and written whole through the shell's
// SettingsKeeper (so that the page reads, checks and rewrites it exactly as the window does).
// Text crosses into the module as bytes copied into its memory, never as a string argument.
// Page thread: main before the program, and the page's events between the program's waits.

#include <string>
#include <string_view>

#include "host/shell/settings_store.h"

namespace host {

class LocalStorageSettingsStore final : public SettingsStore {
 public:
  // The key the text is kept under; copies kept aside are korvalen.settings.toml.bad, .bad.1, ...
  static constexpr std::string_view kKey = "korvalen.settings.toml";

  // "local storage korvalen.settings.toml", which every message about the settings starts with.
  std::string where() const override;
  // Unreadable when the browser keeps local storage from the page (some private modes).
  StoredSettingsText read() override;
  // Not done when the storage is full or refused, with the browser's reason.
  SettingsStoreResult write(std::string_view text) override;
  // Copies the kept text to the first of the aside names that local storage does not hold yet.
  SettingsStoreResult keepAside() override;
};

}  // namespace host
