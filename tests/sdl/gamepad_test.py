#!/usr/bin/env python3
"""The gamepad in the real window: korvalen-gamepad-probe is the program with a virtual game
controller (SDL's virtual joystick, through SDL's own controller path), plugged in while the
program runs. The menu's number and the briefing's power are typed on the keyboard; then the
pad's X (Space) leaves the controls page, and in the battle the d-pad and the left stick move the
cursor (a held direction repeating as a held key does) and A (Esc) fires.

Usage: gamepad_test.py --probe PATH
"""

import argparse
import subprocess
import time

from harness.game_states import looks_like_battlefield, sanitizer_env
from harness.x_session import Game, TestFailure, check, private_display, run_check, wait_for


class Pad:
    """The probe's virtual controller and its reports of the battle's state."""

    def __init__(self, game):
        self.game = game

    def send(self, line):
        self.game.proc.stdin.write(line + "\n")
        self.game.proc.stdin.flush()

    def press(self, button, seconds=0.08):
        self.send(f"button {button} 1")
        time.sleep(seconds)
        self.send(f"button {button} 0")
        time.sleep(0.15)

    def push_stick(self, axis, value, seconds=0.08):
        self.send(f"axis {axis} {value}")
        time.sleep(seconds)
        self.send(f"axis {axis} 0")
        time.sleep(0.15)

    def state(self):
        """(cursor x, cursor y, shots launched) from the next present."""
        self.send("report")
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
            time.sleep(0.5)
            pad.send("plug")  # hot-plugged, while the title runs
            wait_for(lambda: game.stderr() == "" and looks_like_menu_or_later(game), 30,
                     "the main menu")
            game.focus()
            game.type("5")
            game.keys("Return")
            time.sleep(0.5)  # the briefing discards keys typed while it draws
            game.type("4")
            time.sleep(0.5)
            pad.press("x")  # Space: any key
            wait_for(lambda: looks_like_battlefield_rows(game.picture()), 20,
                     "the battlefield after the pad's X")

            x0, y0, shots0 = pad.state()
            pad.press("right")
            x1, y1, _ = pad.state()
            step = x1 - x0
            check(step > 0 and y1 == y0, f"d-pad right moved the cursor ({x0},{y0})->({x1},{y1})")
            # Held past the keyboard's repeat delay, it repeats as a held key does.
            pad.press("left", seconds=1.3)
            x2, _, _ = pad.state()
            steps = (x1 - x2) / step
            figures["steps for a 1.3 s hold"] = steps
            check(steps >= 4, f"a d-pad direction held 1.3 s moved {steps:.1f} steps")
            pad.push_stick("lefty", -30000)
            _, y3, _ = pad.state()
            check(y3 < y1, f"the left stick pushed up moved the cursor from y {y1} to {y3}")
            pad.push_stick("leftx", 30000)
            x4, _, _ = pad.state()
            check(x4 > x2, f"the left stick pushed right moved the cursor from x {x2} to {x4}")
            pad.press("a")
            _, _, shots = pad.state()
            figures["shots after the pad's A"] = shots - shots0
            print(f"cursor step {step:g}, {steps:.1f} steps for a 1.3 s hold, "
                  f"{shots - shots0} shot after A")
            check(shots == shots0 + 1, f"{shots - shots0} shots launched by the pad's A")
            pad.send("unplug")
            game.proc.stdin.close()
            game.xvfb.send_delete_window(game.window)
            status, _ = game.wait_exit(10)
            check(status == 0, f"exit status {status}: {game.stderr()[-2000:]}")
            check(game.stderr() == "", f"standard error: {game.stderr()!r}")
        finally:
            game.close()


def looks_like_menu_or_later(game):
    """The title is over: the yellow question of the main menu shows (row 6)."""
    picture = game.picture()
    return sum(1 for x in range(16, 16 + 34 * 8) if picture[44][x] == (255, 255, 85)) > 20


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
