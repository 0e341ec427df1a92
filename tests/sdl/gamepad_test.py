#!/usr/bin/env python3
"""The gamepad in the real window: korvalen-gamepad-probe is the program with a virtual game
controller (SDL's virtual joystick, through SDL's own controller path), plugged in while the
program runs. The menu's number and the briefing's power are typed on the keyboard; then the
pad's X (Space) leaves the controls page, and in the battle the d-pad and the left stick move the
cursor (a held direction repeating as a held key does) and A (Esc) fires.

Usage: gamepad_test.py --probe PATH
"""

import argparse
import select
import subprocess

from harness import game_states
from harness.game_states import looks_like_battlefield, looks_like_title, sanitizer_env
from harness.x_session import Game, TestFailure, check, private_display, run_check, wait_for


class Pad:
    """The probe's virtual controller and its reports of the battle's state."""

    def __init__(self, game):
        self.game = game

    def send(self, line):
        self.game.proc.stdin.write(line + "\n")
        self.game.proc.stdin.flush()

    def hold(self, button, until, what):
        """Holds `button` down until `until()` gives something true, and returns that: SDL
        looks at a virtual controller when the program takes its events, so a press must last
        until the program has seen it, however long that takes on a busy machine."""
        self.send(f"button {button} 1")
        try:
            return wait_for(until, 20, what, interval=0.01)
        finally:
            self.send(f"button {button} 0")

    def push_stick(self, axis, value, until, what):
        """The stick pushed along `axis` until `until()` gives something true, as `hold`."""
        self.send(f"axis {axis} {value}")
        try:
            return wait_for(until, 20, what, interval=0.01)
        finally:
            self.send(f"axis {axis} 0")

    def state(self):
        """(cursor x, cursor y, shots launched) from the next present."""
        self.send("report")
        if not select.select([self.game.proc.stdout], [], [], 20)[0]:
            raise TestFailure("no report from the probe in 20 s")
        line = self.game.proc.stdout.readline().split()
        if len(line) != 6 or line[0] != "state":
            raise TestFailure(f"the probe's report: {line!r}")
        return float(line[2]), float(line[3]), int(line[5])


def play(args, figures):
    with private_display() as xvfb:
        # In sanitizer builds the leak checker runs, with the libraries' own leaks suppressed.
        game = Game(args.probe, xvfb, stdin=subprocess.PIPE, extra_env=sanitizer_env())
        try:
            pad = Pad(game)
            # Hot-plugged, while the title runs.
            wait_for(lambda: looks_like_title(flatten(game.picture())), 30, "the title")
            pad.send("plug")
            wait_for(lambda: game.stderr() == "" and menu_question_shows(game), 30,
                     "the main menu")
            game.focus()
            game.type("5")
            game.keys("Return")
            # The window shows a picture only when the program waits: the briefing once it
            # has drawn its page and discarded the keys typed meanwhile.
            wait_for(lambda: not menu_question_shows(game), 10, "the briefing")
            game.type("4")
            pad.hold("x", lambda: looks_like_battlefield_rows(game.picture()),  # Space: any key
                     "the battlefield after the pad's X")

            x0, y0, shots0 = pad.state()
            x1, y1, _ = pad.hold("right", lambda: (s := pad.state())[0] != x0 and s,
                                 "the d-pad's right to move the cursor")
            check(x1 > x0 and y1 == y0, f"d-pad right moved the cursor ({x0},{y0})->({x1},{y1})")
            # Held past the keyboard's repeat delay, it repeats as a held key does.
            x2, _, _ = pad.hold("left", lambda: (s := pad.state())[0] <= x1 - 4 * CURSOR_STEP
                                and s, "a held d-pad direction to repeat four steps")
            figures["steps for a held direction"] = (x1 - x2) / CURSOR_STEP
            _, y3, _ = pad.push_stick("lefty", -30000, lambda: (s := pad.state())[1] < y1 and s,
                                      "the left stick pushed up to move the cursor up")
            x4, _, _ = pad.push_stick("leftx", 30000, lambda: (s := pad.state())[0] > x2 and s,
                                      "the left stick pushed right to move the cursor right")
            _, _, shots = pad.hold("a", lambda: (s := pad.state())[2] > shots0 and s,
                                   "a shot after the pad's A")
            figures["shots after the pad's A"] = shots - shots0
            print(f"cursor from ({x0:g},{y0:g}) right to {x1:g}, held left to {x2:g}, "
                  f"stick up to y {y3:g}, right to x {x4:g}; {shots - shots0} shot after A")
            check(shots == shots0 + 1, f"{shots - shots0} shots launched by the pad's A")
            pad.send("unplug")
            game.proc.stdin.close()
            game.xvfb.send_delete_window(game.window)
            status, _ = game.wait_exit(10)
            check(status == 0, f"exit status {status}: {game.stderr()[-2000:]}")
            check(game.stderr() == "", f"standard error: {game.stderr()!r}")
        finally:
            game.close()


CURSOR_STEP = 10  # what one step of the cursor moves it


def menu_question_shows(game):
    return game_states.menu_question_shows(flatten(game.picture()))


def looks_like_battlefield_rows(picture):
    return looks_like_battlefield(flatten(picture))


def flatten(rows):
    """The window's picture rows as the model pictures' rgb bytes."""
    return bytes(v for row in rows for pixel in row for v in pixel)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--probe", required=True)
    args = parser.parse_args()
    return run_check(lambda figures: play(args, figures), None, {})


if __name__ == "__main__":
    raise SystemExit(main())
