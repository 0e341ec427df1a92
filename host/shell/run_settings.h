#pragma once
// The settings of one run: those kept from earlier runs with the run's overrides on top, and
// the player's changes taken back into the kept ones, so that an override is never kept
// unless the player changes that setting. Game thread, or main before the game starts.

#include <functional>

#include "host/shell/settings.h"

namespace host {

class RunSettings {
 public:
  // Keeps the settings somewhere (a file, local storage); called with all of them.
  using Keep = std::function<void(const Settings& kept)>;

  RunSettings(const Settings& kept, const SettingsOverrides& overrides, Keep keep);

  // What the run uses now.
  const Settings& current() const { return current_; }
  // What is kept for the next run.
  const Settings& kept() const { return kept_; }

  // The host's SettingsChanged: the player has changed the run's settings to `now`. Keeps the
  // settings that changed, when that changes what is kept.
  void playerChanged(const Settings& now);

 private:
  Settings kept_;
  Settings current_;
  Keep keep_;
};

}  // namespace host
