/*
 * Holds the settings text in an optional string, so a store never written to reads as nothing
 * kept, unlike one holding empty text.
 */
#include "host/shell/memory_settings_store.h"

#include <utility>

namespace host {

MemorySettingsStore::MemorySettingsStore(std::string where, std::optional<std::string> text)
    : where_(std::move(where)), text_(std::move(text)) {}

StoredSettingsText MemorySettingsStore::read() {
  if (!text_) return {};
  return {StoredSettingsText::State::Kept, *text_, {}};
}

SettingsStoreResult MemorySettingsStore::write(std::string_view text) {
  text_ = std::string(text);
  return {true, {}};
}

SettingsStoreResult MemorySettingsStore::keepAside() {
  asides_.push_back(text_.value_or(std::string()));
  // The copy is already in the list, so its number is the size less one.
  return {true, asideName(where_, static_cast<int>(asides_.size()) - 1)};
}

}  // namespace host
