"""The screens through the real binary, as a player meets them: the title flashing, the main
menu and its number input, the two pages of the briefing, and a won game's victory screen with
every way on from it."""

import unittest

from harness import runner as k
from harness import winning_player

PROMPT = "  4=TRAINING            5=JUNIOR   "
BLANK = " " * 40


def padded(text, column=1):
    return (" " * (column - 1) + text).ljust(40)


def number(value):
    return (" " if value >= 0 else "-") + str(abs(int(value))) + " "


class StartOfRun(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.outcome = k.run_script(k.script(
            "seconds 0.75", "state title-shown.json", "screen title-shown.pgm",
            "seconds 0.5", "state faces-shown.json",
            "input", "state menu.json",
            "type 7x", "key Enter", "input", "state redo.json",
            "type 2", "key Enter", "input", "state story.json",
            "key 2", "key A", "key Up", "input", "state still-story.json",
            "key 5", "input", "state controls.json",
            "key Space", "iterations 0", "state battle.json"))

    def state(self, name):
        return self.outcome.state(name)

    def test_the_script_runs_to_its_end(self):
        self.assertEqual((self.outcome.status, self.outcome.stdout, self.outcome.stderr), (0, "", ""))

    def test_the_title_shows_while_palette_one_is_set_and_the_faces_while_palette_zero_is(self):
        shown = self.state("title-shown.json")["screen"]
        self.assertEqual((shown["mode"], shown["palette"], shown["background"]), (1, 1, 0))
        self.assertEqual(shown["text"][1], padded("KORVALEN  ", 8))
        self.assertEqual(shown["text"][22], BLANK)
        faces = self.state("faces-shown.json")["screen"]
        self.assertEqual(faces["palette"], 0)
        self.assertEqual(faces["text"][1], BLANK)
        self.assertEqual(faces["text"][22], padded("☺         ☺", 25))

    def test_the_emblem_closes_its_foot_on_the_bottom_row(self):
        width, height, maxval, pixels = self.outcome.pgm("title-shown.pgm")
        self.assertEqual((width, height, maxval), (320, 200, 3))
        self.assertEqual(pixels[199 * 320 + 85:199 * 320 + 99], bytes([3] * 14))

    def test_the_menu_comes_after_three_seconds_and_asks_behind_junior(self):
        menu = self.state("menu.json")
        self.assertEqual(menu["time"], 3)
        self.assertTrue(menu["waiting"])
        screen = menu["screen"]
        self.assertEqual((screen["mode"], screen["width"], screen["colourSwitch"]), (0, 40, 1))
        expected = [BLANK] * 25
        expected[2] = padded("KORVALEN MAIN MENU.", 10)
        expected[5] = padded("ENEMY POWER MISSILES ...  :       ", 3)
        expected[7] = padded("  0=IMPOSSIBLE MISSION  1=FAST     ")
        expected[9] = padded("  2=EXPERT              3=NORMAL")
        expected[11] = padded(PROMPT + "? ")
        self.assertEqual(screen["text"], expected)
        self.assertEqual(screen["attributes"][5][2:36], [[14, 0]] * 34)
        self.assertEqual(screen["attributes"][9][:22], [[7, 0]] * 22)
        self.assertEqual(screen["attributes"][9][22:32], [[2, 0]] * 10)
        self.assertEqual((screen["cursorRow"], screen["cursorColumn"]), (12, 38))

    def test_a_number_with_letters_is_asked_for_again_on_the_next_rows(self):
        text = self.state("redo.json")["screen"]["text"]
        self.assertEqual(text[11:14],
                         [padded(PROMPT + "? 7x"), padded("?Redo from start"), padded(PROMPT + "? ")])

    def test_the_story_page_waits_for_the_power_and_ignores_other_keys(self):
        story = self.state("story.json")
        self.assertEqual(story["enemyPower"], 2)
        screen = story["screen"]
        self.assertEqual(screen["text"][0], padded("KORVALEN", 10))
        self.assertEqual(screen["attributes"][0][9:31], [[21, 0]] * 22)
        self.assertEqual(screen["attributes"][0][0], [1, 0], "cleared in blue on black")
        self.assertEqual(screen["text"][4], padded("last world base ...", 3))
        self.assertEqual(screen["text"][20], padded("       4=NORMAL(WELL)", 3))
        self.assertEqual(screen["attributes"][20][2:23], [[2, 0]] * 21)
        self.assertEqual(screen["text"][22], padded("       9=HUM!", 3))
        still = self.state("still-story.json")
        self.assertTrue(still["waiting"])
        self.assertEqual(still["antiMissilePower"], 0)
        self.assertEqual(still["screen"]["text"], screen["text"])

    def test_the_controls_page_lists_the_keys_and_waits_at_row_24(self):
        controls = self.state("controls.json")
        self.assertEqual(controls["antiMissilePower"], 5)
        screen = controls["screen"]
        self.assertEqual(screen["text"][2], BLANK)
        self.assertEqual(screen["text"][3], padded(" ****   MISSILES  CONTROL   ****"))
        self.assertEqual(screen["text"][9:14], [padded("↑  - UP"), padded("↓  - DOWN"),
                                                padded("→  - RIGHT"), padded("←  - LEFT"),
                                                padded("(Esc) - FIRE FOR  MISSILE")])
        self.assertEqual(screen["attributes"][9][:2], [[20, 0], [7, 0]])
        self.assertEqual(screen["attributes"][13][:6], [[20, 0]] * 5 + [[7, 0]])
        self.assertEqual(screen["text"][22], padded("PUSH ANY KEY", 5))
        self.assertEqual((screen["cursorRow"], screen["cursorColumn"]), (24, 1))

    def test_any_key_starts_the_first_game(self):
        battle = self.state("battle.json")
        self.assertEqual((battle["screen"]["mode"], battle["iteration"]), (1, 0))
        self.assertEqual((battle["enemyPower"], battle["antiMissilePower"]), (2, 5))


class AfterAVictory(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.plan = winning_player.play()

    def run_on(self, *lines):
        return k.run_script(k.script(*self.plan.lines, "state victory.json", *lines))

    def test_the_victory_screen_shows_bonus_survivors_and_the_faster_enemy(self):
        run = self.run_on("sound sound.csv")
        victory = run.state("victory.json")
        screen = victory["screen"]
        self.assertTrue(victory["waiting"])
        self.assertEqual((screen["background"], screen["palette"]), (9, 1))
        survivors = sum(c["alive"] for c in victory["cities"])
        score = victory["score"]
        self.assertGreaterEqual(score, 50 + 16, "sixteen kills of one point, and the bonus")
        self.assertEqual(victory["highScore"], score)
        self.assertEqual(victory["enemyPower"], winning_player.ENEMY_POWER - 1)
        expected = [BLANK] * 25
        expected[3] = padded(" CONGRATULATIONS! ", 11)
        expected[7] = padded(" YOU WIN !", 5)
        expected[9] = padded(number(survivors), 5)
        expected[11] = padded("YOUR  SCORE   :" + number(score), 5)
        expected[12] = padded("    HIGH     ...    :" + number(score) + " POINTS", 5)
        expected[18] = padded("ENEMY POWER IS  ...", 5)
        expected[19] = padded(" " * 13 + number(winning_player.ENEMY_POWER - 1))
        expected[21] = padded("ANOTHER ONE ?             (Y/N)", 5)
        self.assertEqual(screen["text"], expected)
        self.assertEqual((screen["cursorRow"], screen["cursorColumn"]), (23, 1))
        # The tune: six sixteenth notes in octave 0, as the kill tune left them.
        tones = [(int(r["frequency"]), int(r["units"])) for r in run.csv("sound.csv")]
        self.assertEqual(tones[-12:], [t for f in (65, 73, 82, 87, 110, 123) for t in ((f, 63), (0, 9))])

    def test_n_on_the_first_question_ends_the_program(self):
        run = self.run_on("key Esc", "key n", "input")
        self.assertEqual((run.status, run.stdout), (0, "korvalen-headless: exit status 0\n"))

    def test_y_then_n_starts_the_next_game_at_once(self):
        run = self.run_on("key Y", "input", "state second.json", "key N", "iterations 0",
                          "state next.json")
        self.assertEqual(run.status, 0, run.stderr)
        second = run.state("second.json")["screen"]
        first = run.state("victory.json")["screen"]
        self.assertEqual(second["text"][:21], first["text"][1:22], "scrolled up by one row")
        self.assertEqual(second["text"][21], padded(" CHANGER POWER ?          (Y/N)     ", 5))
        self.assertEqual((second["cursorRow"], second["cursorColumn"]), (24, 1))
        following = run.state("next.json")
        self.assertEqual((following["screen"]["mode"], following["antiMissilePower"]),
                         (1, winning_player.ANTI_MISSILE_POWER))
        self.assertEqual(following["enemyPower"], winning_player.ENEMY_POWER - 1)
        self.assertEqual([c["alive"] for c in following["cities"]], [1] * 6)
        self.assertEqual(following["highScore"], run.state("victory.json")["score"])

    def test_y_then_y_goes_through_the_briefing_for_a_new_power(self):
        run = self.run_on("key y", "input", "key y", "input", "state story.json", "key 3",
                          "input", "key Enter", "iterations 0", "state next.json")
        self.assertEqual(run.status, 0, run.stderr)
        story = run.state("story.json")["screen"]
        self.assertEqual((story["mode"], story["width"]), (0, 40))
        self.assertEqual(story["text"][17], padded("POWER OF  (3-9) ANTI_MISSILES ?", 3))
        following = run.state("next.json")
        self.assertEqual((following["screen"]["mode"], following["antiMissilePower"]), (1, 3))


if __name__ == "__main__":
    k.main()
