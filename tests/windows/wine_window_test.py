#!/usr/bin/env python3
"""korvalen.exe in its window under Wine, on a private X display (Xvfb), with SDL's `windows`
video driver: what a player on Windows meets, read back from screenshots and compared with the
pictures of the headless runner built for this machine.

Usage: wine_window_test.py --korvalen WINE_WRAPPER --headless PATH SCENARIO

Without a window manager, Wine waits up to 2 s for one to take a closing window away before it
destroys it; the program's end is timed with that wait allowed for.
"""

import argparse
import contextlib
import os
import pwd
import shutil
import sys
import time

from harness import model_pictures, sound_analysis
from harness.model_pictures import WindowReader
from harness.x_session import Game, check, private_display, run_check, wait_for

# Wine's own wait for a window manager (above), and then some.
EXIT_SECONDS = 4.0
# The title sequence and a little more, in steps of one frame.
TITLE_SECONDS = 4.0
FRAME = 1 / 60


class Model:
    """The headless runner's pictures of what the test does in the window."""

    def __init__(self, headless):
        # From the first frame on: the moment of the start shows the text mode before it.
        steps = int(TITLE_SECONDS / FRAME)
        commands = []
        for i in range(steps):
            commands += [f"seconds {FRAME:.6f}", f"screen title{i}"]
        commands += ["input", *model_pictures.blink_commands("menu"),
                     "type 12", "input", *model_pictures.blink_commands("typed")]
        pictures = model_pictures.run_headless(headless, commands)
        self.title = []
        for i in range(steps):
            if pictures[f"title{i}"] not in self.title:
                self.title.append(pictures[f"title{i}"])
        self.menu = model_pictures.variants(pictures, "menu")
        self.typed = model_pictures.variants(pictures, "typed")
        self.headless = headless


class Places:
    """Where korvalen.exe keeps its files in the Wine prefix: the user's roaming application
    data (%APPDATA%, which Wine sets itself from the prefix's profile) for the settings and
    the local one (%LOCALAPPDATA%) for the last session."""

    def __init__(self, prefix):
        user = os.path.join(prefix, "drive_c", "users", pwd.getpwuid(os.getuid()).pw_name,
                            "AppData")
        self.settings = os.path.join(user, "Roaming", "korvalen")
        self.local = os.path.join(user, "Local", "korvalen")

    def clear(self):
        for folder in (self.settings, self.local):
            shutil.rmtree(folder, ignore_errors=True)


@contextlib.contextmanager
def running(korvalen, xvfb, audio_driver="disk"):
    """korvalen.exe on `xvfb` with its picture reader, ended however the scenario ends."""
    game = Game(korvalen, xvfb, audio_driver=audio_driver,
                extra_env={"SDL_VIDEODRIVER": "windows"})
    reader = WindowReader(game)
    try:
        yield game, reader
    finally:
        reader.close()
        game.close()


def game_lines(game):
    """The program's lines on standard error, without those of the sound library below Wine's
    own sound driver, which says on a machine without a sound card that it finds none."""
    return [line for line in game.stderr().splitlines()
            if line and not line.startswith("ALSA lib ")]


def wait_for_picture(reader, pictures, what, timeout=30):
    return wait_for(lambda: reader.picture() in pictures, timeout, what)


def check_exit(game, after):
    status, seconds = game.wait_exit(10)
    check(status == 0, f"exit status {status} after {after}")
    check(seconds < EXIT_SECONDS, f"{after} took {seconds:.2f} s to end the program")
    print(f"{after}: status 0 after {seconds:.2f} s")


def close_and_check_exit(game):
    game.xvfb.send_delete_window(game.window)
    check_exit(game, "closing the window")


def scenario_title_menu_and_keys(korvalen, model, xvfb, places):
    # The audio device Wine offers, as a player would have it: sound on, or one line saying
    # that it is off.
    with running(korvalen, xvfb, audio_driver="") as (game, reader):
        _, _, width, height = game.geometry()
        check(width * 3 == height * 4 and width % 320 == 0,
              f"window {width}x{height}: a whole multiple of 320x240")
        # Every picture of the title that the window shows is one of the model's; two of them
        # at least (its palettes change) before the menu.
        seen = set()

        def title_shown():
            picture = reader.picture()
            if picture in model.title:
                seen.add(model.title.index(picture))
            return len(seen) >= 2 or picture in model.menu
        wait_for(title_shown, 20, "the title")
        check(len(seen) >= 2, f"{len(seen)} of the title's pictures seen before the menu")
        wait_for_picture(reader, model.menu, "the main menu")
        game.focus()
        game.type("12")
        wait_for_picture(reader, model.typed, "the typed 12 on the menu", 10)
        lines = game_lines(game)
        check(not lines or (len(lines) == 1 and lines[0].startswith("korvalen: sound is off (")),
              f"standard error: {lines!r}")
        print(f"window {width}x{height}; title: {len(seen)} pictures; "
              f"sound: {lines[0] if lines else 'on'}")
        close_and_check_exit(game)


def scenario_sound(korvalen, model, xvfb, places):
    with running(korvalen, xvfb) as (game, reader):
        wait_for_picture(reader, model.menu, "the main menu")
        # One character past the line's 255: 1000 Hz then 500 Hz, a clock tick each.
        game.focus()
        game.type("0" * 256, delay_ms=8)
        wait_for(lambda: reader.picture() not in model.menu, 10, "the typed characters")
        time.sleep(1.0)
        close_and_check_exit(game)
        problems, summary = sound_analysis.line_full_beep(
            sound_analysis.read_f32(game.audio_file), 48000)
        check(not problems, "; ".join(problems))
        print(summary)


def scenario_interrupted(korvalen, model, xvfb, places):
    # Ctrl+C in the console: Wine hands the terminal's SIGINT to the console's handlers.
    with running(korvalen, xvfb) as (game, reader):
        wait_for_picture(reader, model.menu, "the main menu")
        game.interrupt()
        check_exit(game, "Ctrl+C")


def scenario_sound_off(korvalen, model, xvfb, places):
    with running(korvalen, xvfb, audio_driver="no-such-driver") as (game, reader):
        wait_for_picture(reader, model.menu, "the main menu")
        lines = game_lines(game)
        check(len(lines) == 1 and lines[0].startswith("korvalen: sound is off (") and
              lines[0].endswith(")"), f"standard error: {lines!r}")
        close_and_check_exit(game)


def scenario_settings_kept(korvalen, model, xvfb, places):
    # Ctrl+M mutes: the settings file appears in %APPDATA%\korvalen, whole, its lines ended
    # the Windows way. A key a later version might write is added; the next run reads the file,
    # and its Ctrl+M replaces the file (over the old one) keeping that key.
    folder = places.settings
    path = os.path.join(folder, "settings.toml")

    def mute_toggled(want):
        with running(korvalen, xvfb) as (game, reader):
            wait_for_picture(reader, model.menu, "the main menu")
            game.focus()
            game.keys("ctrl+m")
            wait_for(lambda: os.path.exists(path) and f"muted = {want}" in
                     open(path, "rb").read().decode(), 10, f"muted = {want} in {path}")
            close_and_check_exit(game)
        with open(path, "rb") as f:
            return f.read()

    text = mute_toggled("true")
    check(text.count(b"\n") > 3 and text.count(b"\n") == text.count(b"\r\n"),
          f"settings lines not ended with CR LF: {text!r}")
    with open(path, "ab") as f:
        f.write(b"later_key = 3\r\n")
    text = mute_toggled("false")
    check(b"later_key = 3\r\n" in text, f"the unknown key was not kept: {text!r}")
    check(sorted(os.listdir(folder)) == ["settings.toml"],
          f"the settings folder holds {sorted(os.listdir(folder))}")
    print(f"settings kept in {path}, {len(text)} bytes")


def scenario_last_session(korvalen, model, xvfb, places):
    # The session is recorded in %LOCALAPPDATA%\korvalen as on Linux, byte for byte the same
    # format, so that the runner built for this machine plays it to what the window showed.
    with running(korvalen, xvfb) as (game, reader):
        wait_for_picture(reader, model.menu, "the main menu")
        game.focus()
        game.type("12")
        wait_for_picture(reader, model.typed, "the typed 12 on the menu", 10)
        close_and_check_exit(game)
    path = os.path.join(places.local, "last-session.txt")
    check(os.path.exists(path), f"no last session at {path}")
    with open(path, "rb") as f:
        data = f.read()
    check(b"\r" not in data, "the recording's lines are not ended as on every other system")
    sessions = os.path.join(places.local, "sessions")
    kept = os.listdir(sessions) if os.path.isdir(sessions) else []
    check(len(kept) == 1, f"the sessions kept in {sessions}: {kept}")
    with open(os.path.join(sessions, kept[0]), "rb") as f:
        check(f.read() == data, f"the session kept as {kept[0]} is not the last session")
    linked = os.path.samefile(path, os.path.join(sessions, kept[0]))
    played = model_pictures.run_headless(model.headless, [f"play {path}", "screen end"])
    check(played["end"] in model.typed, "the native runner played the recording to another "
                                        "picture than the window showed")
    print(f"last session: {len(data)} bytes, {'a second name of' if linked else 'a copy of'} "
          f"{kept[0]}, played back natively to the typed 12")


SCENARIOS = {
    "title_menu_and_keys": scenario_title_menu_and_keys,
    "sound": scenario_sound,
    "interrupted": scenario_interrupted,
    "sound_off": scenario_sound_off,
    "settings_kept": scenario_settings_kept,
    "last_session": scenario_last_session,
}


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--korvalen", required=True)
    parser.add_argument("--headless", required=True)
    parser.add_argument("--wine-prefix", required=True, help="the prefix the wrapper runs in")
    parser.add_argument("scenario", choices=SCENARIOS)
    args = parser.parse_args()

    def body(_):
        model = Model(args.headless)
        # Each run starts without kept files, as on a new machine, and leaves none.
        places = Places(args.wine_prefix)
        places.clear()
        try:
            with private_display() as xvfb:
                SCENARIOS[args.scenario](args.korvalen, model, xvfb, places)
        finally:
            places.clear()
    return run_check(body, None, {})


if __name__ == "__main__":
    sys.exit(main())
