"""Whole games through the real binary: a game lost without a shot, its defeat screen, the
answers that end the program or start another game, and the sound that the game made."""

import unittest

from harness import runner as k


def lost_game(*after):
    """Power 0 and no keys: every missile reaches its city and the game is lost. The long
    `iterations` is stopped by the defeat screen's wait for a key."""
    return k.run_script(k.script(*k.to_battle(enemy_power=0, anti_missile_power=9),
                                 "iterations 100000", "state defeat.json", "sound sound.csv",
                                 *after))


class Defeat(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.outcome = lost_game("key N", "input")
        cls.state = cls.outcome.state("defeat.json")

    def test_the_defeat_screen_stops_the_iterations_and_n_ends_the_program(self):
        self.assertEqual(self.outcome.stderr,
                         "korvalen-headless: line 10: the program waits for a key\n")
        self.assertEqual(self.outcome.stdout, "korvalen-headless: exit status 0\n")
        self.assertEqual(self.outcome.status, 0)

    def test_every_city_fell_and_the_screen_shows_the_scores_after_its_scroll(self):
        s = self.state
        self.assertTrue(s["waiting"])
        self.assertEqual([c["alive"] for c in s["cities"]], [0] * 6)
        self.assertEqual(s["score"], 0)
        text = s["screen"]["text"]
        self.assertEqual(text[4][8:30], "HE HE HE     ?        ")
        self.assertEqual(text[8][4:34], "ALL BASES DESTROYED     ...   ")
        self.assertEqual(text[13][5:], "YOUR  SCORE    0  POINTS." + " " * 10)
        self.assertEqual(text[15][1:39], "HIGH SCORE                  0  POINTS.")
        self.assertEqual(text[22][4:36], "ANOTHER GAME     ...      (Y/N)?")
        self.assertEqual((s["screen"]["background"], s["screen"]["palette"]), (4, 1))

    def test_the_sound_log_holds_the_split_tone_and_the_impact_tones(self):
        rows = self.outcome.csv("sound.csv")
        self.assertEqual(list(rows[0].keys()), ["queued", "started", "frequency", "units"])
        tones = [(int(r["frequency"]), int(r["units"])) for r in rows]
        self.assertEqual(tones[0], (50, 64), "the split tone: 50 Hz for 2 ticks")
        impact = [(3 * r + 36, 32) for r in range(6, 37)]
        impacts = [i for i in range(len(tones)) if tones[i:i + 31] == impact]
        self.assertGreaterEqual(len(impacts), 6, "one sounded blast for each city at least")
        # In foreground play each tone starts as it is queued, once the one before has ended.
        for before, after in zip(rows, rows[1:]):
            self.assertLessEqual(float(before["queued"]), float(after["queued"]))
            self.assertNotEqual(after["started"], "")
            self.assertGreaterEqual(float(after["started"]), float(before["started"]) +
                                    int(before["units"]) / 582.6 - 1e-4)


class Replay(unittest.TestCase):
    def test_y_starts_a_new_game_with_every_city_standing(self):
        run = lost_game("key y", "iterations 0", "state again.json")
        self.assertEqual(run.status, 0, run.stderr)
        first = run.state("defeat.json")
        again = run.state("again.json")
        self.assertEqual([c["alive"] for c in again["cities"]], [1] * 6)
        self.assertEqual((again["score"], again["enemyPower"], again["antiMissilePower"]),
                         (0, 0, 9))
        self.assertEqual(again["iteration"], first["iteration"])
        self.assertEqual(again["screen"]["text"][24],
                         "    QOX   VEP   ZIR    KAV   WEM   TUZ  ")

    def test_keys_other_than_y_and_n_are_ignored_on_the_defeat_screen(self):
        run = lost_game("type xY", "input", "key Enter", "key Esc", "key Up", "input",
                        "state still.json", "key n", "input")
        self.assertEqual(run.status, 0)
        self.assertEqual(run.stdout, "korvalen-headless: exit status 0\n")
        # "x" is ignored and "Y" starts the next game, which is lost in turn.
        still = run.state("still.json")
        self.assertTrue(still["waiting"])
        self.assertEqual(still["screen"]["text"][22][4:36], "ANOTHER GAME     ...      (Y/N)?")
        self.assertGreater(still["iteration"], run.state("defeat.json")["iteration"])


if __name__ == "__main__":
    k.main()
