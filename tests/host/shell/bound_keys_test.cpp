#include "host/shell/bound_keys.h"

#include <gtest/gtest.h>

#include <string>

#include "host/shell/key_names.h"

namespace host {
namespace {

// Bindings written as their lists of names, "Up W|Down|Left|Right|Escape Space".
std::string listed(const KeyBindings& bindings) {
  std::string out;
  for (int key = 0; key < kBattleKeyCount; ++key) {
    if (key > 0) out += '|';
    bool first = true;
    for (const KeyUsage usage : bindings.keys[static_cast<std::size_t>(key)]) {
      if (usage == 0) break;
      if (!first) out += ' ';
      out += keyName(usage);
      first = false;
    }
  }
  return out;
}

TEST(BoundKeys, aChosenKeyJoinsItsBattleKeysListAndLeavesTheOthers) {
  constexpr KeyUsage kW = 26;
  constexpr KeyUsage kSpace = 44;
  constexpr KeyUsage kUp = 82;
  constexpr KeyUsage kEscape = 41;
  KeyBindings b;
  b = withKeyBound(b, BattleKey::Up, kW);
  EXPECT_EQ(listed(b), "Up W|Down|Left|Right|Escape");
  b = withKeyBound(b, BattleKey::Up, kW);  // there already
  EXPECT_EQ(listed(b), "Up W|Down|Left|Right|Escape");
  b = withKeyBound(b, BattleKey::Fire, kW);  // moves
  EXPECT_EQ(listed(b), "Up|Down|Left|Right|Escape W");
  b = withKeyBound(b, BattleKey::Fire, kUp);  // the last of up's keys: stays there
  EXPECT_EQ(listed(b), "Up|Down|Left|Right|Escape W");
  b = withKeyBound(b, BattleKey::Fire, 0);
  EXPECT_EQ(listed(b), "Up|Down|Left|Right|Escape W");
  b = withKeyBound(withKeyBound(b, BattleKey::Up, kSpace), BattleKey::Up, kEscape);
  EXPECT_EQ(listed(b), "Up Space Escape|Down|Left|Right|W");
  // Default: the battle key's own key alone again, taken from where it went.
  b = withDefaultKeys(b, BattleKey::Fire);
  EXPECT_EQ(listed(b), "Up Space|Down|Left|Right|Escape");
  b = withDefaultKeys(b, BattleKey::Up);
  EXPECT_EQ(b, KeyBindings{});

  // A full list takes no more.
  KeyBindings full;
  for (KeyUsage usage = 4; usage < 4 + KeyBindings::kMostKeys - 1; ++usage) {
    full = withKeyBound(full, BattleKey::Left, usage);
  }
  EXPECT_EQ(listed(full), "Up|Down|Left A B C D E F G|Right|Escape");
  EXPECT_EQ(withKeyBound(full, BattleKey::Left, kSpace), full);
}

}  // namespace
}  // namespace host
