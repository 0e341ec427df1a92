"""The runner's own behaviour through the real binary: bad scripts, key waits, standard input,
the three picture formats agreeing, and runs that repeat byte for byte."""

import unittest

from harness import runner as k


class BadScripts(unittest.TestCase):
    def test_a_bad_line_gives_status_2_and_nothing_runs(self):
        run = k.run_script(k.script("# menu", "input", "state early.json", "key Enter", "jump 3"))
        self.assertEqual(run.status, 2)
        self.assertEqual(run.stderr, 'korvalen-headless: line 5: unknown command "jump"\n')
        self.assertEqual(run.stdout, "")
        self.assertEqual(run.written(), [], "nothing is written before the script is good")

    def test_bad_arguments_name_their_line(self):
        cases = [
            ("key Enter\niterations many\n", 2, "iterations"),
            ("clock 25:00:00.00\n", 1, "clock"),
            ("\n\nscreen shot.bmp\n", 3, "screen"),
            ("key Hyper\n", 1, "key"),
        ]
        for text, line, word in cases:
            with self.subTest(text=text):
                run = k.run_script(text)
                self.assertEqual(run.status, 2)
                self.assertTrue(
                    run.stderr.startswith("korvalen-headless: line %d: %s" % (line, word)),
                    run.stderr)
                self.assertEqual(run.stderr.count("\n"), 1)

    def test_usage_and_an_unreadable_script_give_status_2(self):
        self.assertEqual(k.run_script("", args=[]).status, 2)
        missing = k.run_script("", args=["no-such-script.txt"])
        self.assertEqual(missing.status, 2)
        self.assertIn("no-such-script.txt", missing.stderr)
        directory = k.run_script("", args=["."])
        self.assertEqual(directory.status, 2)
        self.assertTrue(directory.stderr.startswith('korvalen-headless: cannot read "."'),
                        directory.stderr)


class Waiting(unittest.TestCase):
    def test_a_command_stopped_by_a_key_wait_says_so_and_the_script_goes_on(self):
        run = k.run_script(k.script("iterations 10", "state menu.json"))
        self.assertEqual(run.status, 0)
        self.assertEqual(run.stdout, "")
        self.assertEqual(run.stderr, "korvalen-headless: line 1: the program waits for a key\n")
        state = run.json("menu.json")
        self.assertTrue(state["waiting"])
        self.assertEqual(state["iteration"], 0)
        # The title's six phases of half a second have passed; the menu asks for the power.
        self.assertEqual(state["time"], 3)
        self.assertEqual(state["screen"]["text"][11][:37], "  4=TRAINING            5=JUNIOR   ? ")

    def test_seconds_in_a_key_wait_only_move_the_clock(self):
        run = k.run_script(k.script("input", "seconds 12.25", "state later.json"))
        self.assertEqual(run.status, 0, run.stderr)
        state = run.json("later.json")
        self.assertEqual(state["time"], 15.25)
        self.assertTrue(state["waiting"])

    def test_the_script_from_standard_input_runs_the_same(self):
        text = k.script(*k.to_battle(), "iterations 3", "state s.json")
        from_file = k.run_script(text)
        from_stdin = k.run_script(text, stdin=True)
        self.assertEqual(from_file.status, 0, from_file.stderr)
        self.assertEqual(from_stdin.status, 0, from_stdin.stderr)
        self.assertEqual(from_file.bytes("s.json"), from_stdin.bytes("s.json"))


class Outputs(unittest.TestCase):
    def test_the_same_script_writes_the_same_bytes(self):
        text = k.script(*k.to_battle(enemy_power=0), "key Esc", "iterations 40", "key Left",
                        "seconds 1.5", "state s.json", "screen s.png", "screen s.pgm",
                        "screen s.ppm", "sound s.csv")
        first = k.run_script(text)
        second = k.run_script(text)
        self.assertEqual(first.status, 0, first.stderr)
        self.assertEqual(first.written(), ["s.csv", "s.json", "s.pgm", "s.png", "s.ppm"])
        for name in first.written():
            with self.subTest(name=name):
                self.assertEqual(first.bytes(name), second.bytes(name))

    def test_png_and_ppm_show_the_same_picture_and_pgm_its_indices(self):
        run = k.run_script(k.script(*k.to_battle(), "iterations 1", "screen s.png",
                                    "screen s.ppm", "screen s.pgm", "state s.json"))
        self.assertEqual(run.status, 0, run.stderr)
        width, height, png = run.png("s.png")
        self.assertEqual((width, height), (320, 200))
        self.assertEqual(run.ppm("s.ppm"), (320, 200, png))
        pgm_width, pgm_height, maxval, indices = run.pgm("s.pgm")
        self.assertEqual((pgm_width, pgm_height, maxval, len(indices)), (320, 200, 3, 64000))
        # Background 0 and palette 0: indices 0..3 show black, green, red and brown.
        colours = {0: (0, 0, 0), 1: (0x00, 0xAA, 0x00), 2: (0xAA, 0x00, 0x00),
                   3: (0xAA, 0x55, 0x00)}
        state = run.json("s.json")
        self.assertEqual((state["screen"]["background"], state["screen"]["palette"]), (0, 0))
        for y in range(200):
            for x in range(320):
                if k.rgb_at(png, 320, x, y) != colours[indices[y * 320 + x]]:
                    self.fail("pixel (%d, %d) shows %r for index %d"
                              % (x, y, k.rgb_at(png, 320, x, y), indices[y * 320 + x]))

    def test_a_text_screen_is_640_pixels_wide_in_80_columns(self):
        # Before the program starts the screen is the machine's: 80-column text.
        run = k.run_script(k.script("screen start.png", "state start.json"))
        self.assertEqual(run.status, 0, run.stderr)
        width, height, _ = run.png("start.png")
        self.assertEqual((width, height), (640, 200))
        screen = run.json("start.json")["screen"]
        self.assertEqual((screen["mode"], screen["width"]), (0, 80))
        self.assertEqual(len(screen["text"]), 25)
        self.assertTrue(all(len(row) == 80 for row in screen["text"]))
        self.assertTrue(all(len(row) == 80 for row in screen["attributes"]))


if __name__ == "__main__":
    k.main()
