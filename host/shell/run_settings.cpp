/*
 * Layers a run's overrides over the kept settings and passes on only what the player changes.
 */
#include "host/shell/run_settings.h"

#include <utility>

namespace host {

RunSettings::RunSettings(const Settings& kept, const SettingsOverrides& overrides, Keep keep)
    : kept_(kept), current_(overridden(kept, overrides)), keep_(std::move(keep)) {}

void RunSettings::playerChanged(const Settings& now) {
  // Needs the old current_, so it comes before the assignment.
  const Settings kept = withPlayerChanges(kept_, current_, now);
  current_ = now;
  if (kept == kept_) return;
  kept_ = kept;
  if (keep_) keep_(kept_);
}

}  // namespace host
