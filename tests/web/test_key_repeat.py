"""The held key in the page: the browser's own repeats put nothing into the buffer, and the
host's repeats of a held key type as the runner's keys do."""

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
        # Held, with the browser repeating it too, until the host has repeated it: the press
        # and a repeat of the host's, however long a busy machine takes to show them.
        b.key("7", up=False)

        def repeated():
            b.key("7", up=False, auto_repeat=True)
            return self.noted() - 1 >= 2
        b.wait_for(repeated, 4, "the host's repeat of a held key")
        b.key_up("7")
        b.settle_keys()
        sevens = self.noted() - 1
        b.wait_for_key_wait()
        run, runner = headless_pictures("input", "type 4" + "7" * sevens, "input",
                                        "state typed.json", "screen typed.ppm")
        phase = browser.blink_phase(run.state("typed.json")["time"])
        self.assertEqual(differences(b.picture(phase), runner["typed.ppm"]), 0,
                         "the menu with 4 and %d sevens typed" % sevens)


if __name__ == "__main__":
    unittest.main()
