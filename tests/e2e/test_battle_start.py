"""From the start through the menu and the briefing into the battle, checked against what the
rules of the game give: the settings typed, the first game's set-up, the wave drawn from the
generator seeded with the clock's seconds, the battlefield's picture and the cursor's moves."""

import math
import unittest

from harness import runner as k

LABELS_ROW = "    QOX   VEP   ZIR    KAV   WEM   TUZ  "


def expected_wave(seconds, state=5):
    """Rows 0..11 as the set-up lays them out after seeding with `seconds`."""
    generator = k.Random(state)
    generator.seed(seconds)
    cities = [48 * j + 48 for j in range(6)]
    rows = []
    for i in range(12):
        r = k.f32(generator.next())
        start_x = math.floor(k.f32(r * 280)) + 20
        target = i if i < 6 else i - 6
        dx = k.f32(k.f32(cities[target] - start_x) / 160)
        rows.append({"state": 1 if i == 0 else 2, "targetCity": target, "x": start_x, "y": 0,
                     "dx": dx, "startX": start_x, "startY": 0})
    return rows, generator.state


def at_head_of_first_game(*more, enemy_power=3, anti_missile_power=5, clock="12:00:00.00"):
    return k.run_script(k.script(
        *k.to_battle(enemy_power, anti_missile_power, clock), "state head.json",
        "screen head.pgm", *more))


class FirstGame(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.outcome = at_head_of_first_game("iterations 1", "state one.json", "screen one.pgm",
                                        "iterations 3", "state four.json", "screen four.pgm")
        cls.head = cls.outcome.state("head.json")

    def test_the_run_ends_with_the_script(self):
        self.assertEqual(self.outcome.status, 0, self.outcome.stderr)
        self.assertEqual(self.outcome.stdout, "")
        self.assertEqual(self.outcome.stderr, "")

    def test_the_settings_typed_on_the_menu_and_the_briefing_hold(self):
        self.assertEqual(self.head["enemyPower"], 3)
        self.assertEqual(self.head["antiMissilePower"], 5)
        self.assertEqual(self.head["iteration"], 0)
        self.assertFalse(self.head["waiting"])

    def test_the_set_up_resets_the_game(self):
        s = self.head
        self.assertEqual(s["cities"], [{"alive": 1, "x": 48 * j + 48} for j in range(6)])
        self.assertEqual((s["splitState"], s["splitParent"], s["score"]), (0, 33, 0))
        self.assertEqual((s["cursorX"], s["cursorY"]), (120, 100))
        self.assertEqual((s["nextCursorX"], s["nextCursorY"]), (100, 100))
        self.assertEqual(s["enemiesPending"], 16)
        self.assertEqual(s["blastActive"], 0)
        self.assertEqual(s["skylinePieceA"], "U2R4U18R7D8R3D3R3U9R3D7R5D4R3D5R5D2")
        self.assertEqual(len(s["cursorImage"]), 134)

    def test_the_wave_comes_from_the_generator_seeded_with_the_clocks_seconds(self):
        rows, state = expected_wave(0)
        self.assertEqual(self.head["missiles"][:12], rows)
        self.assertEqual(self.head["missiles"][12:], [
            {"state": 0, "targetCity": 0, "x": 0, "y": 0, "dx": 0, "startX": 0, "startY": 0}
        ] * 4)
        self.assertEqual(self.head["random"], state)

    def test_the_battlefield_is_the_graphics_screen_with_the_city_labels(self):
        screen = self.head["screen"]
        self.assertEqual((screen["mode"], screen["width"]), (1, 40))
        self.assertEqual((screen["background"], screen["palette"]), (0, 0))
        self.assertEqual(screen["text"][24], LABELS_ROW)
        self.assertTrue(all(row.strip() == "" for row in screen["text"][:24]))
        self.assertEqual((screen["cursorRow"], screen["cursorColumn"]), (1, 1))

    def test_the_skyline_stands_on_the_filled_ground(self):
        _, _, _, px = self.outcome.pgm("head.pgm")
        at = lambda x, y: px[y * 320 + x]
        self.assertEqual([at(x, 180) for x in range(0, 320, 7)], [3] * 46, "the base line")
        # The ground down to the labels on text row 25 (y 192..199), which print over it.
        self.assertEqual([at(x, 191) for x in range(0, 320, 7)], [3] * 46, "the ground")
        self.assertEqual(at(10, 179), 0)
        # The launcher block: x 166..172 from the base line up to y = 170, open sky above.
        self.assertEqual([at(169, y) for y in (171, 175, 179)], [3, 3, 3])
        self.assertEqual(at(169, 168), 0)
        # Building C over city 2 rises 20 pixels at its left edge, x 129.
        self.assertEqual(at(130, 162), 3)
        self.assertEqual(at(130, 158), 0)

    def test_the_cursor_moves_to_the_requested_place_in_the_first_iteration(self):
        one = self.outcome.state("one.json")
        self.assertEqual(one["iteration"], 1)
        self.assertEqual((one["cursorX"], one["cursorY"]), (100, 100))
        _, _, _, before = self.outcome.pgm("head.pgm")
        _, _, _, after = self.outcome.pgm("one.pgm")
        # The ticks' outer ends: left (x, y + 10), right (x + 20, y + 10), top (x + 10, y).
        for x, y, colour_before, colour_after in [
                (120, 110, 3, 3),  # left end at 120 before, right end at 120 after
                (140, 110, 3, 0), (130, 100, 3, 0),  # the picture at (120, 100) is gone
                (100, 110, 0, 3), (110, 100, 0, 3), (110, 120, 0, 3)]:
            with self.subTest(x=x, y=y):
                self.assertEqual(before[y * 320 + x], colour_before)
                self.assertEqual(after[y * 320 + x], colour_after)

    def test_the_enemy_moves_on_every_fourth_iteration_with_power_3(self):
        one = self.outcome.state("one.json")
        four = self.outcome.state("four.json")
        self.assertEqual(one["missiles"][0]["y"], 0)
        self.assertEqual(one["moveDelayCounter"], 1)
        row0 = self.head["missiles"][0]
        moved = four["missiles"][0]
        self.assertEqual(four["iteration"], 4)
        self.assertEqual(moved["y"], 1)
        self.assertEqual(moved["x"], k.f32(row0["x"] + row0["dx"]))
        _, _, _, px = self.outcome.pgm("four.pgm")
        x = math.floor(moved["x"] + 0.5)
        self.assertEqual(px[1 * 320 + x], 3, "one pixel of trail")


class Controls(unittest.TestCase):
    def test_arrow_keys_move_the_requested_cursor_within_its_bounds(self):
        lines = []
        for key in ["Up"] * 11 + ["Left"] * 10 + ["Right"]:
            lines += ["key " + key, "iterations 1"]
        run = at_head_of_first_game(*lines, "state s.json")
        self.assertEqual(run.status, 0, run.stderr)
        s = run.state("s.json")
        self.assertEqual((s["nextCursorX"], s["nextCursorY"]), (15, 1))
        self.assertEqual((s["cursorX"], s["cursorY"]), (15, 1))

    def test_esc_sends_a_counter_missile_to_the_cursors_centre(self):
        run = at_head_of_first_game("key Esc", "iterations 1", "state s.json", "iterations 9",
                                    "state done.json")
        self.assertEqual(run.status, 0, run.stderr)
        s = run.state("s.json")
        self.assertEqual((s["blastActive"], s["fireRequested"]), (1, 0))
        self.assertEqual((s["blastX"], s["blastY"]), (110, 110))
        self.assertEqual((s["cursorX"], s["cursorY"]), (158, 150))
        done = run.state("done.json")
        self.assertEqual((done["blastActive"], done["blastRadius"]), (0, 11))

    def test_another_second_of_the_minute_gives_another_wave(self):
        run = at_head_of_first_game(clock="12:34:56.50")
        self.assertEqual(run.status, 0, run.stderr)
        rows, _ = expected_wave(57)
        self.assertEqual(run.state("head.json")["missiles"][:12], rows)


if __name__ == "__main__":
    k.main()
