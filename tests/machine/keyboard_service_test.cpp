/*
 * Exercises the keyboard service over a headless host: polling, blocking waits and the flush. Keys
 * are either pushed straight into the host's buffer or scripted through KeyScript, which supplies
 * them as the service waits and notes the cursor at each wait.
 */
#include <gtest/gtest.h>

#include "tests/support/headless_recorders.h"
#include "tests/support/headless_rig.h"

namespace {

using machine::Key;
using testing_support::characterKey;
using testing_support::extendedKey;
using testing_support::KeyScript;

TEST(KeyboardService, pollKeyGivesNothingOneCharacterOrZeroAndTheScanCode) {
  testing_support::HeadlessRig rig;
  machine::Keyboard& keyboard = rig.io->keyboard;
  EXPECT_TRUE(keyboard.pollKey().empty());
  struct Case {
    Key key;
    std::string_view expected;
  };
  // The explicit length 2 keeps the leading zero byte, which would otherwise end the literal at
  // once. The second byte is the scan code as a character: Up is 72, which is 'H', so only the
  // length tells it from a typed H.
  const Case cases[] = {
      {extendedKey(machine::scan::kUp), std::string_view("\0H", 2)},
      {extendedKey(machine::scan::kDown), std::string_view("\0P", 2)},
      {extendedKey(machine::scan::kRight), std::string_view("\0M", 2)},
      {extendedKey(machine::scan::kLeft), std::string_view("\0K", 2)},
      {extendedKey(machine::scan::kF1), std::string_view("\0;", 2)},
      {characterKey('H'), "H"},
      {characterKey('y'), "y"},
      {Key{27, machine::scan::kEsc}, "\x1b"},
      {Key{0xE1, 0}, "\xE1"},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(rig.host.pushKey(c.key));
    const machine::KeyString got = keyboard.pollKey();
    EXPECT_EQ(got.view(), c.expected);
    // One poll takes the whole key, both bytes of an extended one included.
    EXPECT_TRUE(keyboard.pollKey().empty());
  }
  EXPECT_EQ(rig.host.nowNs(), 0);  // polling never waits
}

TEST(KeyboardService, keyWaitsBlockUntilAKeyComesAndTakeItWithoutEcho) {
  testing_support::HeadlessRig rig;
  KeyScript keys(rig.host);
  keys.press(extendedKey(machine::scan::kUp)).type("Nq");
  EXPECT_EQ(rig.io->keyboard.waitKey(), 0);  // a key without a character
  EXPECT_EQ(rig.io->keyboard.waitForKey(), "N");
  EXPECT_EQ(rig.io->keyboard.waitKey(), 'q');
  EXPECT_EQ(keys.cursorAtWait.size(), 3u);  // each wait found the buffer empty
  // Nothing was echoed: the first cell is still blank and the cursor has not moved.
  EXPECT_EQ(rig.io->screen.cell(1, 1).character, ' ');
  EXPECT_EQ(rig.io->screen.cursorColumn(), 1);
}

TEST(KeyboardService, aKeyAlreadyTypedIsTakenWithoutWaiting) {
  testing_support::HeadlessRig rig;
  KeyScript keys(rig.host);
  rig.host.pushKey(characterKey('5'));
  EXPECT_EQ(rig.io->keyboard.waitForKey(), "5");
  // No cursor was recorded, so the service never had to wait.
  EXPECT_TRUE(keys.cursorAtWait.empty());
}

TEST(KeyboardService, flushKeyboardDiscardsTheKeysTypedAhead) {
  testing_support::HeadlessRig rig;
  for (char c : std::string_view("123")) rig.host.pushKey(characterKey(c));
  rig.io->keyboard.flushKeyboard();
  EXPECT_TRUE(rig.io->keyboard.pollKey().empty());
  // A key pushed after the flush must still arrive, so the flush discards only what was there
  // before it.
  rig.host.pushKey(characterKey('4'));
  EXPECT_EQ(rig.io->keyboard.pollKey(), "4");
}

}  // namespace
