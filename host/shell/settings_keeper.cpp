/*
 * Loads the settings text from a store and later saves edits of that same text. Loading sets the
 * flags that saving obeys: whether the old text must first be kept aside, and whether the store
 * already holds the text. Load therefore comes before the first save.
 */
#include "host/shell/settings_keeper.h"

#include <utility>

#include "host/shell/settings_text.h"

namespace host {

SettingsKeeper::SettingsKeeper(SettingsStore& store, Warn warn)
    : store_(store), warn_(std::move(warn)) {}

void SettingsKeeper::warn(const std::string& line) const {
  if (warn_) warn_(line);
}

Settings SettingsKeeper::load() {
  const std::string where = store_.where();
  StoredSettingsText stored = store_.read();
  switch (stored.state) {
    case StoredSettingsText::State::None:
      return Settings{};
    case StoredSettingsText::State::Unreadable:
      // keptText_ stays empty here, so the next save builds a new text, after keeping the
      // unreadable one aside.
      keptAside_ = false;
      warn(where + ": cannot be read (" + stored.problem + "); using the defaults");
      return Settings{};
    case StoredSettingsText::State::Kept:
      break;
  }
  SettingsTextRead read = readSettingsText(stored.text);
  for (const SettingsTextProblem& problem : read.problems) {
    warn(where + (problem.line > 0 ? ":" + std::to_string(problem.line) : std::string()) + ": " +
         problem.what);
  }
  keptAside_ = read.problems.empty();
  keptText_ = std::move(stored.text);
  storeHolds_ = true;
  return read.settings;
}

bool SettingsKeeper::save(const Settings& settings) {
  if (!writable_) return false;
  const std::string where = store_.where();
  std::string text = settingsText(settings, keptText_);
  // Skips the write, and with it the copy aside, when nothing would change.
  if (storeHolds_ && text == keptText_) return true;
  if (!keptAside_) {
    const SettingsStoreResult aside = store_.keepAside();
    if (!aside.done) {
      // Stops every later save of the run, so the old text is never overwritten.
      writable_ = false;
      warn(where + ": cannot be kept aside (" + aside.detail +
           "); it is left as it is and the settings are not kept in this run");
      return false;
    }
    keptAside_ = true;
    warn(where + ": kept as it was in " + aside.detail + " before it is written anew");
  }
  const SettingsStoreResult written = store_.write(text);
  if (!written.done) {
    if (!warnedOfWrite_) warn("cannot keep the settings in " + where + " (" + written.detail + ")");
    warnedOfWrite_ = true;
    return false;
  }
  // Set only after a successful write; after a failure the next save still differs from keptText_
  // and tries again.
  keptText_ = std::move(text);
  storeHolds_ = true;
  return true;
}

}  // namespace host
