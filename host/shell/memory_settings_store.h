#pragma once
// A settings store in memory: what a run keeps when it has no place to keep anything, and the
// store the tests keep settings in. Each copy kept aside is kept too, in order.

#include <optional>
#include <string>
#include <vector>

#include "host/shell/settings_store.h"

namespace host {

class MemorySettingsStore final : public SettingsStore {
 public:
  // A store called `where` in messages, holding `text` (none: nothing kept yet).
  explicit MemorySettingsStore(std::string where, std::optional<std::string> text = std::nullopt);

  std::string where() const override { return where_; }
  StoredSettingsText read() override;
  SettingsStoreResult write(std::string_view text) override;
  // Always done: the copies are named asideName(where(), 0, 1, ...).
  SettingsStoreResult keepAside() override;

  // What is kept now.
  const std::optional<std::string>& text() const { return text_; }
  // The copies kept aside, the first first.
  const std::vector<std::string>& asides() const { return asides_; }

 private:
  std::string where_;
  std::optional<std::string> text_;
  std::vector<std::string> asides_;
};

}  // namespace host
