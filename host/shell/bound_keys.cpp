/*
 * Finds the entry for a pressed key from the battle key it is bound to, and edits those bindings.
 * Each battle key has a list of usages packed at the front, a 0 ending a list that is not full;
 * lookup and edits rely on this. The edits work on copies, so the caller's bindings change only
 * when it stores the result.
 */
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
  // 0 marks an empty slot, so it can match no battle key.
  if (usage == 0) return std::nullopt;
  for (int battleKey = 0; battleKey < kBattleKeyCount; ++battleKey) {
    for (const KeyUsage bound : bindings.keys[static_cast<std::size_t>(battleKey)]) {
      if (bound == 0) break;
      if (bound == usage) return battleKeyEntry(static_cast<BattleKey>(battleKey));
    }
  }
  return std::nullopt;
}

namespace {

KeyBindings::Keys& listOf(KeyBindings& bindings, BattleKey key) {
  return bindings.keys[static_cast<std::size_t>(key)];
}

int lengthOf(const KeyBindings::Keys& keys) {
  int length = 0;
  while (length < KeyBindings::kMostKeys && keys[static_cast<std::size_t>(length)] != 0) ++length;
  return length;
}

// Takes `usage` out of `keys`, closing the gap; false where it is their only key.
bool takenOut(KeyBindings::Keys& keys, KeyUsage usage) {
  const int length = lengthOf(keys);
  for (int i = 0; i < length; ++i) {
    if (keys[static_cast<std::size_t>(i)] != usage) continue;
    if (length == 1) return false;
    // Taking 4 out of 4, 7 gives 7, 7 here; the 0 written below makes it 7, 0.
    for (int j = i; j + 1 < length; ++j) {
      keys[static_cast<std::size_t>(j)] = keys[static_cast<std::size_t>(j + 1)];
    }
    keys[static_cast<std::size_t>(length - 1)] = 0;
    return true;
  }
  // A usage that was not in the list counts as taken out.
  return true;
}

// `bindings` with `usage` out of every list but `key`'s; none where it is another list's only key.
std::optional<KeyBindings> outOfOtherLists(KeyBindings bindings, BattleKey key, KeyUsage usage) {
  for (int other = 0; other < kBattleKeyCount; ++other) {
    if (other == static_cast<int>(key)) continue;
    // The lists are this function's own copy, so giving up halfway leaves the caller's untouched.
    if (!takenOut(listOf(bindings, static_cast<BattleKey>(other)), usage)) return std::nullopt;
  }
  return bindings;
}

}  // namespace

KeyBindings withKeyBound(KeyBindings bindings, BattleKey key, KeyUsage usage) {
  const KeyBindings::Keys& keys = listOf(bindings, key);
  const int length = lengthOf(keys);
  if (usage == 0 || length == KeyBindings::kMostKeys) return bindings;
  for (int i = 0; i < length; ++i) {
    if (keys[static_cast<std::size_t>(i)] == usage) return bindings;
  }
  std::optional<KeyBindings> moved = outOfOtherLists(bindings, key, usage);
  if (!moved) return bindings;
  // `length` is still the first free slot: outOfOtherLists skips this key's list.
  listOf(*moved, key)[static_cast<std::size_t>(length)] = usage;
  return *moved;
}

KeyBindings withDefaultKeys(KeyBindings bindings, BattleKey key) {
  const KeyUsage own = KeyBindings{}.keys[static_cast<std::size_t>(key)][0];
  std::optional<KeyBindings> moved = outOfOtherLists(bindings, key, own);
  // When another list would be left empty, the other lists stay as they were and only this key's
  // is reset.
  KeyBindings result = moved ? *moved : bindings;
  listOf(result, key) = KeyBindings{}.keys[static_cast<std::size_t>(key)];
  return result;
}

machine::KeyRepeat::Timing repeatTiming(const KeyRepeatRate& rate) {
  // Widened before multiplying: 2500 ms is 2,500,000,000 ns, more than a signed 32-bit integer
  // holds.
  return machine::KeyRepeat::Timing{std::int64_t{rate.delayMs} * machine::kNsPerMillisecond,
                                    rate.repeatsPer100Seconds};
}

}  // namespace host
