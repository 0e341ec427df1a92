#include "host/shell/bound_keys.h"

#include <cstdint>

#include "machine/keyboard/scan_codes.h"
#include "machine/system/frame_time.h"

namespace host {

machine::Key battleKeyEntry(BattleKey key) {
  switch (key) {
    case BattleKey::Up:
      return machine::Key{0, machine::scan::kUp};
    case BattleKey::Down:
      return machine::Key{0, machine::scan::kDown};
    case BattleKey::Left:
      return machine::Key{0, machine::scan::kLeft};
    case BattleKey::Right:
      return machine::Key{0, machine::scan::kRight};
    case BattleKey::Fire:
      return machine::Key{27, machine::scan::kEsc};
  }
  return machine::Key{};
}

std::optional<machine::Key> boundEntry(const KeyBindings& bindings, KeyUsage usage) {
  if (usage == 0) return std::nullopt;
  for (int battleKey = 0; battleKey < kBattleKeyCount; ++battleKey) {
    for (const KeyUsage bound : bindings.keys[static_cast<std::size_t>(battleKey)]) {
      if (bound == 0) break;
      if (bound == usage) return battleKeyEntry(static_cast<BattleKey>(battleKey));
    }
  }
  return std::nullopt;
}

machine::KeyRepeat::Timing repeatTiming(const KeyRepeatRate& rate) {
  return machine::KeyRepeat::Timing{std::int64_t{rate.delayMs} * machine::kNsPerMillisecond,
                                    rate.repeatsPer100Seconds};
}

}  // namespace host
