"""The page in headless Chromium against the headless runner: it loads cleanly from 127.0.0.1
alone, shows the same pictures to the pixel, takes keys through the browser's own input path,
plays a battle iteration for iteration as the runner does, and sounds the speaker's tones."""

import unittest

from harness import browser
from web_pictures import (OnePage, clock_text, differences, headless_pictures, kept_settings,
                          message_shows, outside_messages)


class PageAndMenus(OnePage):
    """One page from its load through the menus and the briefing into a battle."""

    def same_as_runner(self, page_picture, runner_picture, what):
        self.assertEqual(differences(page_picture, runner_picture), 0, what)

    def test_1_the_page_loads_with_no_console_error_and_no_failed_or_foreign_request(self):
        self.browser.wait_for_key_wait()
        self.assertEqual(self.browser.console_problems(), [])
        self.assertEqual(self.browser.failed_requests(), [])
        self.assertTrue(self.browser.js("return document.getElementById('pad').hidden"),
                        "the touch keys out of the way on a desktop")

    def test_2_the_title_the_menu_and_the_briefing_are_the_runners_pictures(self):
        b = self.browser
        run, runner = headless_pictures(
            "seconds 0.25", "screen title.ppm", "input", "state menu.json", "screen menu.ppm",
            "type 7x", "key Enter", "input", "state redo.json", "screen redo.ppm",
            "type 2", "key Enter", "input", "state story.json", "screen story.ppm")
        self.same_as_runner(b.recorded_pictures()[0], runner["title.ppm"], "the title's first phase")
        b.wait_for_key_wait()
        phase = browser.blink_phase(run.state("menu.json")["time"])
        self.same_as_runner(b.picture(phase), runner["menu.ppm"], "the main menu")
        b.type("7x")
        b.key("Enter")
        b.wait_for_key_wait()
        phase = browser.blink_phase(run.state("redo.json")["time"])
        self.same_as_runner(b.picture(phase), runner["redo.ppm"], "the menu asking again")
        b.type("2")
        b.key("Enter")
        b.wait_for_key_wait()
        phase = browser.blink_phase(run.state("story.json")["time"])
        self.same_as_runner(b.picture(phase), runner["story.ppm"], "the briefing's first page")

    def test_3_a_battle_goes_iteration_for_iteration_as_in_the_runner(self):
        b = self.browser
        b.key("5")
        b.wait_for_key_wait()
        keys_before = len(b.js("return korvalenPage.keysNotedAt()"))
        b.key("Space")
        b.key("Pause")  # at once, so that the set-up's picture is among the last ones drawn
        drawn = b.recorded_pictures()
        times = b.js("return korvalenPage.recordedTimesOfDay()")
        self.assertEqual(len(times), 1, "the game reads the time of day once, to seed")
        b.key("Pause")
        for _ in range(4):
            b.key("Right")
            b.wait_for(lambda: b.js("return korvalenPage.keysPending() === 0"), 5, "the key read")
            b.key("Down")
            b.wait_for(lambda: b.js("return korvalenPage.keysPending() === 0"), 5, "the key read")
        b.key("Pause")
        paused_at = b.js("return korvalenPage.iterationHeads()")
        type(self).paused_at = paused_at
        shown = b.picture()
        battle_keys = b.js("return korvalenPage.keysNotedAt()")[keys_before + 1:]
        self.assertEqual(len(battle_keys), 8)

        # The runner gets each key at the head of the iteration that reads it: the one after
        # the iteration in whose wait the page took it.
        lines = ["input", "type 7x", "key Enter", "input", "type 2", "key Enter", "input",
                 "key 5", "input", "clock " + clock_text(times[0]), "key Space", "iterations 0"]
        head = 1
        for heads, name in zip(battle_keys, ["Right", "Down"] * 4):
            lines += ["iterations %d" % (heads + 1 - head), "key " + name]
            head = heads + 1
        lines += ["iterations %d" % (paused_at + 1 - head), "screen paused.ppm"]
        _, runner = headless_pictures(*lines)
        # The page shows the battlefield first with the first iteration drawn on it.
        _, first = headless_pictures(*lines[:12], "iterations 1", "screen first.ppm")
        self.assertTrue(any(differences(p, first["first.ppm"]) == 0 for p in drawn),
                        "the battlefield after the set-up and one iteration")
        self.assertTrue(message_shows(shown, 0, "PAUSED"), "PAUSED over the battle")
        self.same_as_runner(outside_messages(shown), outside_messages(runner["paused.ppm"]),
                            "the battle, its cursor moved, at iteration %d" % paused_at)

    def test_4_a_hidden_page_stands_still_and_goes_on_when_shown(self):
        b = self.browser
        b.key("Pause")  # resumes the battle that the test before paused
        b.wait_for(lambda: b.js("return korvalenPage.iterationHeads()") > self.paused_at + 5, 5,
                   "the battle to go on")
        page = b.driver.current_window_handle
        b.driver.switch_to.new_window("tab")  # the game's tab is hidden behind it
        # Until the page has seen it: its title says so, which the browser tells any tab.
        b.wait_for(lambda: "KORVALEN (paused)" in b.tab_titles(), 5, "the page to be hidden")
        b.driver.close()
        b.driver.switch_to.window(page)
        b.wait_for(lambda: len(b.js("return korvalenPage.recordedVisibility()")) >= 2, 5,
                   "the page hidden and shown")
        hidden, shown = b.js("return korvalenPage.recordedVisibility()")[:2]
        self.assertEqual((hidden["hidden"], hidden["title"]), (True, "KORVALEN (paused)"))
        self.assertFalse(shown["hidden"])
        self.assertEqual(shown["heads"], hidden["heads"], "no iteration ran while hidden")
        # Shown and focused again (the focus may come back a moment after the page is shown).
        b.wait_for(lambda: b.js("return korvalenPage.iterationHeads()") > shown["heads"] + 5, 5,
                   "the battle to go on once shown")
        self.assertEqual(b.driver.title, "KORVALEN")

    def test_5_the_sound_buttons_and_keys_change_the_settings_kept_in_local_storage(self):
        b = self.browser
        settings = lambda: kept_settings(b)[1]  # noqa: E731
        b.driver.find_element("id", "quieter").click()
        b.driver.find_element("id", "quieter").click()
        self.assertEqual(settings()["volume"], 80)
        b.key("m", modifiers=2)  # Ctrl+M: the host's, never the game's
        self.assertEqual((settings()["volume"], settings()["muted"]), (80, True))
        self.assertEqual(b.driver.find_element("id", "sound").text, "Sound off")
        # A new visit starts from them.
        b.open(self.server.url)
        self.assertEqual(b.driver.find_element("id", "volume").text, "80 %")
        self.assertEqual(b.driver.find_element("id", "sound").text, "Sound off")
        b.driver.find_element("id", "louder").click()
        self.assertEqual((settings()["volume"], settings()["muted"]), (90, False))

    def test_6_full_screen_by_the_button_and_back_by_f11_which_the_game_never_sees(self):
        b = self.browser
        settings = lambda: kept_settings(b)[1]  # noqa: E731
        full = "return document.fullscreenElement !== null"
        keys = len(b.js("return korvalenPage.keysNotedAt()"))
        b.driver.find_element("id", "full").click()
        b.wait_for(lambda: b.js(full), 5, "full screen")
        b.wait_for(lambda: settings()["fullscreen"], 5, "the setting kept")
        b.key("F11")
        b.wait_for(lambda: not b.js(full), 5, "the window again")
        b.wait_for(lambda: not settings()["fullscreen"], 5, "the setting kept")
        self.assertEqual(len(b.js("return korvalenPage.keysNotedAt()")), keys)


if __name__ == "__main__":
    unittest.main()
