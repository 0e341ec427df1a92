"""A first visit: the module's fetch begins with the page (its preload); the start panel shows the
keys and holds the program at its first picture until a key, which starts the sound and is not
the game's; paused, PAUSED shows in the picture and nothing of the page covers it; and a page
whose module or glue cannot be loaded says which and why, with a way to try again."""

import os
import shutil
import tempfile
import unittest

from harness import browser, x_session
from web_pictures import OnePage, message_shows


class FirstVisit(OnePage):
    start_at_open = False

    def test_1_the_start_shows_the_keys_and_holds_the_program_until_a_key(self):
        b = self.browser
        self.assertEqual(b.driver.find_element("id", "start-title").text,
                         "Press a key or tap to start")
        keys = b.driver.find_element("id", "start-keys").text
        for told in ("Arrows", "move", "Esc", "fires", "Digits, Enter", "answer"):
            self.assertIn(told, keys)
        self.assertFalse(b.figures()["audioRunning"])
        # Held at the title's first picture: nothing more is drawn.
        x_session.holds(lambda: len(b.recorded_pictures()) == 1, 1.0,
                        "a picture drawn before the start")
        b.start()
        self.assertFalse(b.driver.find_element("id", "start").is_displayed())
        b.wait_for(lambda: b.figures()["audioStartMs"] >= 0, 10, "the sound started")
        b.wait_for_key_wait()
        self.assertGreater(len(b.recorded_pictures()), 1, "the title ran on")
        self.assertEqual(b.js("return korvalenPage.keysNotedAt()"), [],
                         "the key that started the page is not the game's")

    def test_2_the_module_is_fetched_by_the_preload_at_once(self):
        b = self.browser
        initiator = b.js("return performance.getEntriesByType('resource')"
                         ".filter((e) => e.name.endsWith('.wasm')).map((e) => e.initiatorType)")
        self.assertEqual(initiator, ["link"], "fetched once, by the preload")

    def test_3_paused_the_picture_says_so_and_nothing_covers_it(self):
        b = self.browser
        b.key("Pause")
        b.wait_for(lambda: b.driver.title == "KORVALEN (paused)", 5, "the pause")
        b.wait_for(lambda: message_shows(b.picture(), 0, "PAUSED"), 5, "PAUSED in the picture")
        self.assertEqual(b.driver.find_element("id", "status").text, "")
        covering = b.js("const r = document.getElementById('screen').getBoundingClientRect();"
                        "const hits = [];"
                        "for (let y = 0.05; y < 1; y += 0.15) for (let x = 0.05; x < 1; x += 0.15)"
                        "  hits.push(document.elementFromPoint(r.left + x * r.width,"
                        "                                      r.top + y * r.height).id);"
                        "return hits.filter((id) => id !== 'screen');")
        self.assertEqual(covering, [])
        b.key("Pause")
        b.wait_for(lambda: b.picture() in [b.picture(phase) for phase in range(4)], 5,
                   "the machine's own picture again")
        self.assertEqual(b.console_problems(), [])


class BrokenPage(unittest.TestCase):
    """The page with a file of it missing."""

    def broken(self, missing):
        """The reason the page gives when the file of korvalen.*.`missing` is not there."""
        folder = tempfile.mkdtemp(prefix="korvalen-broken-")
        self.addCleanup(shutil.rmtree, folder, True)
        for name in os.listdir(browser.WEB_DIR):
            if not (name.startswith("korvalen.") and name.endswith("." + missing)):
                shutil.copy(os.path.join(browser.WEB_DIR, name), folder)
        server = browser.Server(folder)
        self.addCleanup(server.close)
        b = browser.Browser()
        self.addCleanup(b.close)
        b.driver.get(server.url + "?test")
        b.wait_for(lambda: b.js("return !document.getElementById('retry').hidden"), 10,
                   "the page to say it cannot start")
        self.assertEqual(b.driver.find_element("id", "start-title").text,
                         "KORVALEN could not start")
        return b.driver.find_element("id", "start-reason").text

    def test_a_missing_module_or_glue_is_named_with_the_reason(self):
        self.assertRegex(self.broken("wasm"), r"^The module korvalen\.[0-9a-f]{12}\.wasm could not "
                                              r"be fetched \(HTTP 404\)\.$")
        self.assertRegex(self.broken("js"), r"^The module's glue korvalen\.[0-9a-f]{12}\.js could "
                                            r"not be loaded \(HTTP 404\)\.$")


if __name__ == "__main__":
    unittest.main()
