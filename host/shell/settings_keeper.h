#pragma once
// The player's settings kept from run to run in a store, the same way in every host. At the
// start the kept text is read: each line it cannot take is told once, with its line and why,
// and every other value is used. After each change of the player's the text is written again as
// the text last read or written with its values edited in place, so that the player's comments
// and the keys this version does not know stay. A text that had problems (or could not be read)
// is kept aside before it is first written anew, and one that cannot be kept aside is not
// written over in that run. One thread at a time: the game thread, or main before the game.

#include <functional>
#include <string>
#include <string_view>

#include "host/shell/settings.h"
#include "host/shell/settings_store.h"

namespace host {

class SettingsKeeper {
 public:
  // Says one line to the player (the desktop writes it after "korvalen: " on standard error).
  using Warn = std::function<void(std::string_view line)>;

  // Keeps the settings in `store`, which must outlive the keeper, warning through `warn`.
  SettingsKeeper(SettingsStore& store, Warn warn);

  // The kept settings, read once at the start of a run: nothing kept yet gives the defaults
  // quietly; each bad line warns ("<where>:<line>: <what>"); a text that cannot be read warns
  // once and gives the defaults.
  Settings load();

  // Keeps `settings`, all of them: the RunSettings' Keep, called after the player changed one.
  // The first write over a text that had problems keeps that text aside first, and says where.
  // false when nothing could be kept: the first failure of a write in a run warns, later ones
  // are quiet; a text that could not be kept aside warns once and is never written over.
  bool save(const Settings& settings);

 private:
  void warn(const std::string& line) const;

  SettingsStore& store_;
  Warn warn_;
  std::string keptText_;     // the text read or last written, which the next text is made from
  bool storeHolds_ = false;  // whether the store holds keptText_ as it is
  bool keptAside_ = true;    // false until a text that had problems is kept aside
  bool writable_ = true;     // false when it could not be
  bool warnedOfWrite_ = false;
};

}  // namespace host
