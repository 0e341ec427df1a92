#!/usr/bin/env python3
"""Screenshots from the window, as a player takes them under Xvfb, in a home folder of the
test's own.

Usage: screenshot_test.py --korvalen PATH --headless PATH SCENARIO [--json FILE]

saved: in a 640 x 480 window at the main menu, with SOUND OFF showing over the picture, Print
  saves a PNG of 1280 x 960 (4:3) into korvalen/ in the pictures folder that
  $XDG_CONFIG_HOME/user-dirs.dirs names (where `xdg-user-dir PICTURES` says), named by the time,
  and SCREENSHOT SAVED shows. The PNG is the machine's picture alone, to the pixel: neither the
  letterbox nor the message. Ctrl+P saves a second one beside it. The time from the key to the
  message and the files' size are figures.
unwritable: where the screenshots' folder cannot be made (a file is in its place), Print gives
  SCREENSHOT FAILED and one line on standard error; the presses after it say nothing more,
  until the folder can be made again and a screenshot is saved.
"""

import argparse
import os
import re
import struct
import subprocess
import sys
import tempfile
import time

sys.dont_write_bytecode = True

from harness.game_states import Model, Session
from harness.model_pictures import HEIGHT, WIDTH
from harness.x_session import check, parse_ppm, private_display, run_check, wait_for

SHOT_NAME = re.compile(r"korvalen-\d{4}-\d\d-\d\dT\d\d-\d\d-\d\d(-[1-9]\d*)?\.png")
SHOT_SIZE = (1280, 960)
PICTURES = "My Pictures"  # a folder of the player's naming, with a blank in it
SAVED, FAILED = "SCREENSHOT SAVED", "SCREENSHOT FAILED"
# How long a press that is to say nothing is watched.
WATCH_S = 1.5


def home_with_pictures_folder(tmp):
    """A home folder whose user-dirs.dirs names its pictures folder; (home, environment)."""
    home = os.path.join(tmp, "home")
    config = os.path.join(home, ".config")
    os.makedirs(config)
    with open(os.path.join(config, "user-dirs.dirs"), "w") as f:
        f.write("# written by the test, as xdg-user-dirs-update writes it\n"
                'XDG_DESKTOP_DIR="$HOME/Desktop"\n'
                f'XDG_PICTURES_DIR="$HOME/{PICTURES}"\n')
    return home, {"HOME": home, "XDG_CONFIG_HOME": config}


def pictures_folder(env):
    """The pictures folder as xdg-user-dir reads it."""
    run = subprocess.run(["xdg-user-dir", "PICTURES"], env={**os.environ, **env},
                         capture_output=True, text=True, timeout=30, check=True)
    return run.stdout.strip()


def shots_in(folder):
    return sorted(name for name in os.listdir(folder) if SHOT_NAME.fullmatch(name)) \
        if os.path.isdir(folder) else []


def png_picture(path):
    """A PNG file's size, colour form, and its pixels (r g b rows) as ImageMagick reads them."""
    with open(path, "rb") as f:
        head = f.read(33)
    check(head[:8] == b"\x89PNG\r\n\x1a\n" and head[12:16] == b"IHDR", f"{path} is no PNG")
    width, height, depth, colour = struct.unpack(">IIBB", head[16:26])
    data = subprocess.run(["convert", path, "-depth", "8", "ppm:-"], capture_output=True,
                          timeout=60, check=True).stdout
    return (width, height, depth, colour), parse_ppm(data)


def sampled(ppm):
    """The machine's picture sampled from a screenshot of it, at the centre of each of its
    pixels, as the tests sample the window."""
    width, height, rgb = ppm
    out = bytearray()
    for py in range(HEIGHT):
        sy = (2 * py + 1) * height // (2 * HEIGHT)
        for px in range(WIDTH):
            i = (sy * width + (2 * px + 1) * width // (2 * WIDTH)) * 3
            out += rgb[i:i + 3]
    return bytes(out)


def wait_for_message(session, model, text, timeout):
    return wait_for(lambda: model.glyphs.message_shows(session.picture(), 0, text), timeout,
                    f"{text} over the picture", interval=0.02)


def korvalen_lines(session):
    return [line for line in session.stderr().splitlines()
            if line.startswith("korvalen:") and "sound is off" not in line]


def scenario_saved(args, figures):
    model = Model(args.headless)
    with tempfile.TemporaryDirectory(prefix="korvalen-shots-") as tmp, private_display() as xvfb:
        home, env = home_with_pictures_folder(tmp)
        expected = pictures_folder(env)
        check(expected == os.path.join(home, PICTURES),
              f"xdg-user-dir names {expected} as the pictures folder")
        folder = os.path.join(expected, "korvalen")
        settings = os.path.join(env["XDG_CONFIG_HOME"], "korvalen")
        os.makedirs(settings)
        with open(os.path.join(settings, "settings.toml"), "w") as f:
            f.write("[window]\nx = 0\ny = 0\nwidth = 640\nheight = 480\n")
        with Session(args.korvalen, xvfb, extra_env=env) as session:
            session.wait_for_picture(model.menu, 30, "the main menu")
            session.focus()
            size = session.game.geometry()[2:]
            check(size == (640, 480), f"the window is {size}, wanted 640 x 480")
            # A message over the picture, which the screenshot must not hold.
            session.game.keys("ctrl+m")
            wait_for_message(session, model, "SOUND OFF", 5)
            pressed = time.monotonic()
            session.game.keys("Print")
            wait_for_message(session, model, SAVED, 10)
            figures["print_to_message_ms"] = round((time.monotonic() - pressed) * 1000)
            shots = shots_in(folder)
            check(len(shots) == 1, f"the screenshots in {folder}: {shots}")
            header, ppm = png_picture(os.path.join(folder, shots[0]))
            check(header == (*SHOT_SIZE, 8, 2), f"the PNG's size and form: {header}")
            check(sampled(ppm) in model.menu,
                  "the screenshot is not the menu as the machine draws it")
            figures["png_bytes"] = os.path.getsize(os.path.join(folder, shots[0]))

            session.game.keys("ctrl+p")
            wait_for(lambda: len(shots_in(folder)) == 2, 10, "a second screenshot")
            second = [name for name in shots_in(folder) if name != shots[0]][0]
            _, ppm = png_picture(os.path.join(folder, second))
            check(sampled(ppm) in model.menu, "the second screenshot is not the menu")
            check(not korvalen_lines(session), f"messages: {korvalen_lines(session)}")
        figures["screenshots"] = shots_in(folder)


def scenario_unwritable(args, figures):
    model = Model(args.headless)
    with tempfile.TemporaryDirectory(prefix="korvalen-shots-") as tmp, private_display() as xvfb:
        home, env = home_with_pictures_folder(tmp)
        pictures = os.path.join(home, PICTURES)
        os.makedirs(pictures)
        blocker = os.path.join(pictures, "korvalen")
        with open(blocker, "w") as f:
            f.write("a file where the screenshots' folder would be\n")
        with Session(args.korvalen, xvfb, extra_env=env) as session:
            session.wait_for_picture(model.menu, 30, "the main menu")
            session.focus()
            session.game.keys("Print")
            wait_for_message(session, model, FAILED, 10)
            told = korvalen_lines(session)
            check(len(told) == 1 and "screenshot" in told[0] and blocker in told[0],
                  f"the failure told on standard error: {told}")
            session.wait_for_picture(model.menu, 5, "the menu without the message")
            # The same failure again, by either key: nothing more is said. (Watched for a while,
            # as nothing is to come; a slow machine could only hide a message, never make one.)
            failures_shown = 0
            for key in ("Print", "ctrl+p"):
                session.game.keys(key)
                watched = time.monotonic()
                while time.monotonic() - watched < WATCH_S:
                    failures_shown += model.glyphs.message_shows(session.picture(), 0, FAILED)
            check(failures_shown == 0, "SCREENSHOT FAILED showed again for the same failure")
            # Once the folder can be made, a press saves (pressed again while none is saved, as
            # a press while one is being saved is dropped).
            os.remove(blocker)
            deadline = time.monotonic() + 30
            while not shots_in(blocker):
                check(time.monotonic() < deadline, "no screenshot saved once the folder could be")
                session.keys.tap("Print")
                pressed = time.monotonic()
                while time.monotonic() - pressed < 1 and not shots_in(blocker):
                    time.sleep(0.02)
            wait_for_message(session, model, SAVED, 10)
            told = korvalen_lines(session)
            check(len(told) == 1, f"the failure was told more than once: {told}")
        figures["told"] = told


SCENARIOS = {"saved": scenario_saved, "unwritable": scenario_unwritable}


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--korvalen", required=True)
    parser.add_argument("--headless", required=True)
    parser.add_argument("--json")
    parser.add_argument("scenario", choices=list(SCENARIOS))
    args = parser.parse_args()
    return run_check(lambda figures: SCENARIOS[args.scenario](args, figures), args.json, {})


if __name__ == "__main__":
    sys.exit(main())
