"""The held key in the page: the browser's own repeats put nothing into the buffer, and the
host's repeats of a held key type as the runner's keys do."""

import time
import unittest

from harness import browser
from web_pictures import OnePage, differences, headless_pictures


class HeldKeys(OnePage):
    def noted(self):
        return len(self.browser.js("return korvalenPage.keysNotedAt()"))

    def test_the_browsers_repeats_add_nothing_and_the_hosts_type_as_keys(self):
        b = self.browser
        b.wait_for_key_wait()
        # A press with the browser's repeats straight after it, released before the host's
        # first repeat (half a second): one entry.
        b.key("4", up=False)
        for _ in range(3):
            b.key("4", up=False, auto_repeat=True)
        b.key_up("4")
        b.settle_keys()
        self.assertEqual(self.noted(), 1)
        # Held for over a second, with the browser repeating it too: the host repeats it.
        b.key("7", up=False)
        for _ in range(12):
            time.sleep(0.1)
            b.key("7", up=False, auto_repeat=True)
        b.key_up("7")
        b.settle_keys()
        sevens = self.noted() - 1
        self.assertGreaterEqual(sevens, 2, "the press and at least one repeat")
        b.wait_for_key_wait()
        run, runner = headless_pictures("input", "type 4" + "7" * sevens, "input",
                                        "state typed.json", "screen typed.ppm")
        phase = browser.blink_phase(run.state("typed.json")["time"])
        self.assertEqual(differences(b.picture(phase), runner["typed.ppm"]), 0,
                         "the menu with 4 and %d sevens typed" % sevens)


if __name__ == "__main__":
    unittest.main()
