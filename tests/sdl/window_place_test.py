#!/usr/bin/env python3
"""The window's place and size kept from run to run on a desktop with a window manager
(Openbox under Xvfb, 1280 x 1024), as a player meets them.

Usage: window_place_test.py --korvalen PATH SCENARIO

kept: five starts in a row with nothing moved: the first opens the first run's window (the
  largest whole multiple of 320 x 240 that fits with its frame, centred) and each later one puts
  the frame where the one before kept it, which stays the same; a place written by hand puts the
  frame there.
too_large: a kept 2880 x 2160 (a larger monitor before) opens as the largest 4:3 window whose
  frame fits the screen, centred, without a word.
impossible_size: a kept width of 16385, which no window can have, still opens the first run's
  window, and the game plays.
"""

import argparse
import os
import sys
import tempfile
import tomllib

from harness.game_states import sanitizer_env
from harness.x_session import (SCREEN_SIZE, Game, check, private_display, run_check, wait_for,
                               window_manager)

# Far more than the window manager needs to frame and place a window.
SETTLE_S = 15


def settings_path(config):
    return os.path.join(config, "korvalen", "settings.toml")


def write_window(config, x, y, width, height):
    os.makedirs(os.path.dirname(settings_path(config)), exist_ok=True)
    with open(settings_path(config), "w") as f:
        f.write(f"[window]\nx = {x}\ny = {y}\nwidth = {width}\nheight = {height}\n")


def kept_window(config):
    with open(settings_path(config), "rb") as f:
        window = tomllib.load(f)["window"]
    return (window["x"], window["y"], window["width"], window["height"])


def framed(game):
    """(frame, inside) once the window manager has told the frame, else None."""
    frame, inside = game.frame()
    return (frame, inside) if frame != inside else None


def first_run_frame(game):
    """Where the first run's window goes with the frame the window manager draws: the largest
    whole multiple of 320 x 240 that fits the screen with its frame, the frame centred."""
    frame, inside = wait_for(lambda: framed(game), SETTLE_S, "the window manager's frame")
    extra_x, extra_y = frame[2] - inside[2], frame[3] - inside[3]
    multiple = min((SCREEN_SIZE[0] - extra_x) // 320, (SCREEN_SIZE[1] - extra_y) // 240)
    width, height = 320 * multiple, 240 * multiple
    return ((SCREEN_SIZE[0] - width - extra_x) // 2, (SCREEN_SIZE[1] - height - extra_y) // 2,
            width + extra_x, height + extra_y), (width, height)


def wait_for_frame(game, frame, what):
    wait_for(lambda: game.frame()[0] == frame, SETTLE_S,
             f"{what}: the frame at {frame}, last at {game.frame()[0]}")


def close_window(game):
    game.xvfb.send_delete_window(game.window)
    status, _ = game.wait_exit(10)
    check(status == 0, f"exit status {status} after closing the window: {game.stderr()[-2000:]}")
    lines = [line for line in game.stderr().splitlines() if "window" in line.lower()]
    check(not lines, f"the window was spoken of: {lines}")


def start(korvalen, xvfb, config):
    return Game(korvalen, xvfb, extra_env={**sanitizer_env(), "XDG_CONFIG_HOME": config})


def scenario_kept(korvalen, xvfb, config):
    game = start(korvalen, xvfb, config)
    try:
        frame, inside = first_run_frame(game)
        wait_for_frame(game, frame, "the first run")
        close_window(game)
    finally:
        game.close()
    first = kept_window(config)
    check(first == (frame[0], frame[1], *inside),
          f"the first run kept {first}, not its frame's place {frame[:2]} and size {inside}")
    for run in range(2, 6):
        game = start(korvalen, xvfb, config)
        try:
            wait_for_frame(game, frame, f"start {run}")
            close_window(game)
        finally:
            game.close()
        check(kept_window(config) == first, f"start {run} kept {kept_window(config)}, not {first}")
        print(f"start {run}: the frame at {frame[:2]}, kept {first}")

    write_window(config, 100, 50, 640, 480)
    game = start(korvalen, xvfb, config)
    try:
        wait_for(lambda: game.frame()[0][:2] == (100, 50) and game.frame()[1][2:] == (640, 480),
                 SETTLE_S, f"the frame at 100, 50 around 640 x 480, last {game.frame()}")
        close_window(game)
    finally:
        game.close()
    check(kept_window(config) == (100, 50, 640, 480), f"kept {kept_window(config)}")


def fits_the_screen(rectangle):
    x, y, width, height = rectangle
    return x >= 0 and y >= 0 and x + width <= SCREEN_SIZE[0] and y + height <= SCREEN_SIZE[1]


def scenario_too_large(korvalen, xvfb, config):
    write_window(config, 0, 0, 2880, 2160)
    game = start(korvalen, xvfb, config)
    try:
        # The window manager may show the frame elsewhere before the program's own place
        # arrives (on a busy machine long enough to be seen): the frame is waited for until it
        # fits and stands centred, and then checked for the rest.
        def fitted():
            got = framed(game)
            if not got or not fits_the_screen(got[0]) or got[1][2:] == (2880, 2160):
                return None
            x, y, width, height = got[0]
            right, bottom = SCREEN_SIZE[0] - x - width, SCREEN_SIZE[1] - y - height
            return got if abs(x - right) <= 1 and abs(y - bottom) <= 1 else None
        frame, inside = wait_for(fitted, SETTLE_S,
                                 f"the window to fit, centred; last {game.frame()}")
        width, height = inside[2:]
        check(width * 3 == height * 4, f"the window is {width} x {height}, not 4:3")
        # The largest: one more step of 4 x 3 would not fit.
        check(frame[2] + 4 > SCREEN_SIZE[0] or frame[3] + 3 > SCREEN_SIZE[1],
              f"the frame {frame} is not the largest 4:3 that fits")
        print(f"a kept 2880 x 2160 opened as {width} x {height}, the frame at {frame}")
        close_window(game)
    finally:
        game.close()
    check(fits_the_screen(kept_window(config)), f"kept {kept_window(config)}")


def scenario_impossible_size(korvalen, xvfb, config):
    write_window(config, 0, 0, 16385, 720)
    game = start(korvalen, xvfb, config)
    try:
        frame, _ = first_run_frame(game)
        wait_for_frame(game, frame, "a kept width of 16385")
        check(game.proc.poll() is None, "the game ended")
        close_window(game)
    finally:
        game.close()
    check(kept_window(config)[2] <= 16384, f"kept {kept_window(config)}")


SCENARIOS = {"kept": scenario_kept, "too_large": scenario_too_large,
             "impossible_size": scenario_impossible_size}


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--korvalen", required=True)
    parser.add_argument("scenario", choices=list(SCENARIOS))
    args = parser.parse_args()

    def body(_):
        with private_display() as xvfb, window_manager(xvfb), \
                tempfile.TemporaryDirectory(prefix="korvalen-place-") as config:
            SCENARIOS[args.scenario](args.korvalen, xvfb, config)
    return run_check(body, None, {})


if __name__ == "__main__":
    sys.exit(main())
