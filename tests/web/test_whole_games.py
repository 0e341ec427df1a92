"""Whole games in the page: a game lost without a shot to its defeat screen, the same screen as
the headless runner's (and not drawn again while it stands), Y for another game and N at the
end of that one, which ends the program: the page says so, and Play again starts it anew."""

import unittest

from harness import browser, x_session
from harness import runner as k
from web_pictures import OnePage, clock_text, differences, headless_pictures


class LostGames(OnePage):
    def lose_a_game(self):
        """From the main menu: enemy power 0, missile power 9, and no key in the battle, to the
        defeat screen."""
        b = self.browser
        b.wait_for_key_wait()
        b.type("0")
        b.key("Enter")
        b.wait_for_key_wait()
        b.key("9")
        b.wait_for_key_wait()
        self.play_on("Space")

    def play_on(self, key):
        """Presses `key`, which starts a battle, and waits for its end screen."""
        b = self.browser
        before = b.js("return korvalenPage.iterationHeads()")
        b.key(key)
        b.wait_for(lambda: b.js("return korvalenPage.iterationHeads()") > before, 10,
                   "the battle to start")
        b.wait_for_key_wait(seconds=60)

    def test_a_lost_game_ends_on_the_runners_defeat_screen_y_plays_again_and_n_ends(self):
        b = self.browser
        self.lose_a_game()
        times = b.js("return korvalenPage.recordedTimesOfDay()")
        run, runner = headless_pictures(
            *k.to_battle(enemy_power=0, anti_missile_power=9, clock=clock_text(times[-1])),
            "iterations 100000", "state defeat.json", "screen defeat.ppm")
        phase = browser.blink_phase(run.state("defeat.json")["time"])
        self.assertEqual(differences(b.picture(phase), runner["defeat.ppm"]), 0,
                         "the defeat screen")
        # Waiting on a picture that does not change (the graphics mode does not blink), the
        # page draws nothing.
        blits = b.figures()["blits"]
        x_session.holds(lambda: b.figures()["blits"] == blits, 1.0,
                        "draws of an unchanged picture")

        self.play_on("y")  # another game at once, lost as well
        self.assertIsNone(b.js("return korvalenPage.endStatus()"))
        b.key("n")
        b.wait_for(lambda: b.js("return korvalenPage.endStatus()") is not None, 10,
                   "the program to end")
        self.assertEqual(b.js("return korvalenPage.endStatus()"), 0)
        self.assertEqual(b.driver.find_element("id", "status").text, "The game is over.")
        # No dead end: Play again (pressed with Enter, as it has the focus) starts the program
        # anew, at once and with no start to press.
        again = b.driver.find_element("id", "again")
        self.assertTrue(again.is_displayed())
        self.assertEqual(b.js("return document.activeElement.id"), "again")
        b.key("Enter")
        b.wait_for(lambda: b.js("return korvalenPage.endStatus() === null"), 10, "a new run")
        b.wait_for_key_wait()
        self.assertFalse(again.is_displayed())
        self.assertEqual(b.console_problems(), [])


if __name__ == "__main__":
    unittest.main()
