"""The browser's own keys in the page: only the game's keys and the host keys the page takes are
kept from the browser (reload, the address bar, find, zoom, Tab keep theirs); Tab moves the
keyboard to the page's buttons, where Enter presses the button and not the game; F11 and
Alt+Enter ask for full screen within the key's event."""

import unittest

from web_pictures import OnePage

# A listener after the page's (which listens first, on the window as the event comes down):
# whether the page kept the browser from the key's action. It then keeps the browser from the
# browser keys' actions itself: F5 would reload the test's page, and F12 (the developer tools)
# or the zoom keys at times take the focus from the page a moment later, which pauses the game
# as a lost focus should, and the pause the test undoes would never end.
WATCH = """
window.keysSeen = [];
window.addEventListener("keydown", (event) => {
  keysSeen.push([event.key, event.ctrlKey, event.defaultPrevented]);
  if (event.key === "F5" || event.key === "F12" || (event.ctrlKey && "rlf-0".includes(event.key))) {
    event.preventDefault();
  }
});
"""

CONTROL = 2
ALT = 1


class BrowserKeys(OnePage):
    def press(self, name, modifiers=0):
        """Whether the page kept the browser from acting on the key."""
        b = self.browser
        before = b.js("return keysSeen.length")
        b.key(name, modifiers=modifiers)
        b.wait_for(lambda: b.js("return keysSeen.length") > before, 5, "the key " + name)
        return b.js("return keysSeen[keysSeen.length - 1][2]")

    def test_1_only_the_games_keys_and_the_pages_own_are_kept_from_the_browser(self):
        b = self.browser
        b.wait_for_key_wait()
        b.js(WATCH)
        for name, modifiers in (("F5", 0), ("r", CONTROL), ("l", CONTROL), ("f", CONTROL),
                                ("-", CONTROL), ("0", CONTROL), ("F12", 0)):
            self.assertFalse(self.press(name, modifiers), "%s keeps its default" % name)
        noted = len(b.js("return korvalenPage.keysNotedAt()"))
        self.assertFalse(self.press("Tab"), "Tab keeps its default")
        self.assertEqual(len(b.js("return korvalenPage.keysNotedAt()")), noted,
                         "Tab is the page's, not the game's")
        # Tab moved the keyboard from the picture to the first of the page's buttons.
        self.assertEqual(b.js("return document.activeElement.id"), "pause")
        for name in ("Up", "7", "Backspace", "Escape"):
            self.assertTrue(self.press(name), "%s is kept from the browser" % name)
        # Ctrl+L took the keyboard to the address bar for a moment, which pauses the page while
        # it lasts: the page's own keys, each pressed twice to undo it, once it is back.
        b.wait_for(lambda: b.js("return document.hasFocus()") and b.driver.title == "KORVALEN",
                   5, "the keyboard back on the page")
        for name, modifiers in (("Pause", 0), ("m", CONTROL)):
            self.assertTrue(self.press(name, modifiers), "%s, the page's, is kept" % name)
            self.press(name, modifiers)
        b.wait_for(lambda: b.driver.title == "KORVALEN", 5, "the pause undone")

    def test_2_on_a_button_enter_presses_it_and_the_game_does_not_see_it(self):
        b = self.browser
        self.assertEqual(b.js("return document.activeElement.id"), "pause")
        noted = len(b.js("return korvalenPage.keysNotedAt()"))
        self.assertFalse(self.press("Enter"), "the button's own Enter")
        b.wait_for(lambda: b.driver.title == "KORVALEN (paused)", 5, "the pause")
        self.press("Enter")
        b.wait_for(lambda: b.driver.title == "KORVALEN", 5, "the game again")
        self.assertEqual(len(b.js("return korvalenPage.keysNotedAt()")), noted)
        # Back on the picture (the last of the keyboard's stops, before the page wraps around),
        # Enter is the game's again.
        b.js("document.getElementById('screen').focus()")
        self.assertTrue(self.press("Enter"))
        b.wait_for(lambda: len(b.js("return korvalenPage.keysNotedAt()")) > noted, 5,
                   "Enter in the game")

    def test_3_f11_and_alt_enter_go_into_full_screen_within_the_keys_event(self):
        b = self.browser
        full = "return document.fullscreenElement !== null"
        for name, modifiers in (("F11", 0), ("Enter", ALT)):
            self.assertTrue(self.press(name, modifiers), "%s is the page's" % name)
            b.wait_for(lambda: b.js(full), 5, "full screen by %s" % name)
            b.js("document.exitFullscreen()")
            b.wait_for(lambda: not b.js(full), 5, "the window again")
        self.assertEqual(b.console_problems(), [])


if __name__ == "__main__":
    unittest.main()
