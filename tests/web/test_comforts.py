"""The player's shell on the page (the rules themselves are the shell's unit table): the page's
settings are the window's TOML text in local storage, a bad value there costs only itself and the
text is kept aside before it is written anew; the settings panel changes them in that text; a
host key's message shows in the picture and goes with nothing left behind; a volume key while
muted ends the mute; a key bound in the panel fires in a battle; a gamepad the test provides
plays, its X leaving the briefing's second page for the battle."""

import time
import unittest

from harness import browser
from web_pictures import (SETTINGS_KEY, OnePage, clock_text, differences, headless_pictures,
                          kept_settings, message_shows, outside_messages)

CONTROL = 2

# The settings a player wrote, with a comment, a key of a later version and a volume too loud.
WRITTEN = ('# mine\nvolume = 150\nscale = "integer"\nfuture = 1\n'
           '[keys]\nrepeat_delay_ms = 300\n')

# A gamepad in the standard mapping, as the page reads it through navigator.getGamepads.
PAD = """
window.testPad = {index: 0, id: "test pad", mapping: "standard", connected: true, timestamp: 0,
                  buttons: Array.from({length: 17}, () => ({pressed: false, touched: false,
                                                            value: 0})),
                  axes: [0, 0, 0, 0]};
navigator.getGamepads = () => [window.testPad, null, null, null];
window.dispatchEvent(new Event("gamepadconnected"));
"""


class PageComforts(OnePage):
    start_at_open = False

    def warnings(self):
        return [e["message"] for e in self.browser.driver.get_log("browser")
                if e["level"] == "WARNING"]

    def model_pictures(self):
        """The machine's picture now in each blink phase."""
        return [self.browser.picture(phase) for phase in range(4)]

    def test_1_a_bad_value_in_local_storage_costs_only_itself_and_is_kept_aside(self):
        b = self.browser
        b.js("localStorage.setItem(arguments[0], arguments[1])", SETTINGS_KEY, WRITTEN)
        b.open(self.server.url, start=False)
        told = [w for w in self.warnings() if "local storage %s:2: volume" % SETTINGS_KEY in w]
        self.assertEqual(len(told), 1, self.warnings())
        self.assertEqual(b.driver.find_element("id", "volume").text, "100 %", "the default")
        b.driver.find_element("id", "settings-toggle").click()
        self.assertEqual(b.driver.find_element("id", "scale").get_attribute("value"), "integer")
        # Nothing is written until the player changes something: then the text is kept aside
        # first, and written anew with the bad value replaced and the rest as it was.
        self.assertEqual(kept_settings(b)[0], WRITTEN)
        b.driver.find_element("css selector", "#border option[value=black]").click()
        text, settings = kept_settings(b)
        self.assertEqual(b.js("return localStorage.getItem(arguments[0])", SETTINGS_KEY + ".bad"),
                         WRITTEN)
        self.assertTrue(text.startswith("# mine\nvolume = 100\nscale = \"integer\"\n"), text)
        self.assertEqual((settings["border"], settings["future"], settings["keys"]["repeat_delay_ms"]),
                         ("black", 1, 300))
        self.assertEqual(len(b.js("return Object.keys(localStorage).filter("
                                  "(k) => k.startsWith('korvalen.settings'))")), 2)
        b.driver.find_element("id", "settings-close").click()

    def test_2_a_volume_key_while_muted_ends_the_mute_and_the_messages_show_and_go(self):
        b = self.browser
        b.start()
        b.wait_for_key_wait()
        b.key("m", modifiers=CONTROL)
        b.wait_for(lambda: message_shows(b.picture(), 0, "SOUND OFF"), 5, "SOUND OFF shown")
        self.assertTrue(kept_settings(b)[1]["muted"])
        self.assertEqual(b.driver.find_element("id", "sound").text, "Sound off")
        # Timed from before the click: a busy machine can only make the time seen longer.
        clicked_at = time.monotonic()
        b.driver.find_element("id", "quieter").click()
        b.wait_for(lambda: message_shows(b.picture(), 0, "VOLUME 90%"), 5, "VOLUME 90% shown")
        settings = kept_settings(b)[1]
        self.assertEqual((settings["volume"], settings["muted"]), (90, False))
        self.assertEqual(b.driver.find_element("id", "sound").text, "Sound on")
        # About 2 s later the picture is the machine's own again, to the pixel.
        b.wait_for(lambda: b.picture() in self.model_pictures(), 5, "the message gone")
        print("VOLUME 90%% went %.1f s after the click" % (time.monotonic() - clicked_at))
        self.assertGreater(time.monotonic() - clicked_at, 1.8, "shown for about 2 s")

    def test_3_a_key_picked_in_the_panel_is_kept_in_the_text(self):
        b = self.browser
        b.driver.find_element("id", "settings-toggle").click()
        b.driver.find_element("id", "add-fire").click()
        self.assertEqual(b.driver.find_element("id", "add-fire").text, "Press a key\u2026")
        b.key("f")
        self.assertEqual(b.driver.find_element("id", "keys-fire").text, "Escape, F")
        self.assertEqual(kept_settings(b)[1]["keys"]["fire"], ["Escape", "F"])
        self.assertEqual(len(b.js("return korvalenPage.keysNotedAt()")), 0,
                         "the key picked is not the game's")
        b.driver.find_element("id", "settings-close").click()
        self.assertFalse(b.driver.find_element("id", "settings").is_displayed())

    def test_4_a_gamepads_x_leaves_the_briefings_second_page_for_the_battle(self):
        b = self.browser
        b.js("document.getElementById('screen').focus()")
        b.type("7")
        b.key("Enter")
        b.wait_for_key_wait()
        b.key("5")
        b.wait_for_key_wait()  # the briefing's second page: any key
        self.assertEqual(b.js("return korvalenPage.iterationHeads()"), 0)
        noted = len(b.js("return korvalenPage.keysNotedAt()"))
        b.js(PAD)
        b.js("testPad.buttons[2] = {pressed: true, touched: true, value: 1}")
        b.wait_for(lambda: len(b.js("return korvalenPage.keysNotedAt()")) > noted, 5, "X read")
        b.js("testPad.buttons[2] = {pressed: false, touched: false, value: 0}")
        b.wait_for(lambda: b.js("return korvalenPage.iterationHeads()") > 0, 5, "the battle")

    def test_5_in_the_battle_the_bound_key_fires(self):
        b = self.browser
        keys_before = len(b.js("return korvalenPage.keysNotedAt()"))
        b.key("f")
        b.settle_keys()
        b.wait_for(lambda: b.js("return korvalenPage.iterationHeads()") > 60, 10, "the blast")
        b.key("Pause")
        b.wait_for(lambda: message_shows(b.picture(), 0, "PAUSED"), 5, "PAUSED shown")
        paused_at = b.js("return korvalenPage.iterationHeads()")
        shown = b.picture()
        noted = b.js("return korvalenPage.keysNotedAt()")
        times = b.js("return korvalenPage.recordedTimesOfDay()")
        self.assertEqual(len(noted), keys_before + 1)
        # The runner, given Esc where the page took F, draws the same battle.
        lines = ["input", "type 7", "key Enter", "input", "key 5", "input",
                 "clock " + clock_text(times[0]), "key Space", "iterations 0",
                 "iterations %d" % noted[-1], "key Esc",
                 "iterations %d" % (paused_at - noted[-1]), "screen paused.ppm"]
        _, runner = headless_pictures(*lines)
        self.assertEqual(differences(outside_messages(shown), outside_messages(runner["paused.ppm"])),
                         0, "the battle with the shot fired by F")
        self.assertEqual(b.console_problems(), [])


if __name__ == "__main__":
    unittest.main()
