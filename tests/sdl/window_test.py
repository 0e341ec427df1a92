#!/usr/bin/env python3
"""korvalen in its real window, as a player meets it: under Xvfb, with keys typed through the
X server, the picture read back from screenshots and the sound from SDL's disk audio driver.

Usage: window_test.py --korvalen PATH [--headless PATH] SCENARIO
"""

import argparse
import os
import subprocess
import sys
import tempfile
import time


from harness import model_pictures
from harness import sound_analysis
from harness.game_states import NumberLine, fill_number_line
from harness.model_pictures import WindowReader
from harness.x_session import Game, check, private_display, run_check, wait_for

BLACK = (0, 0, 0)
GREEN, CYAN, RED, MAGENTA = (0, 170, 0), (0, 170, 170), (170, 0, 0), (170, 0, 170)
BROWN, LIGHT_GREY, YELLOW = (170, 85, 0), (170, 170, 170), (255, 255, 85)

# The number input's cursor cell on the main menu (row 12, column 38), which blinks, and
# where it stands after one character.
MENU_CURSOR_CELL = (37 * 8, 11 * 8)
TYPED_CURSOR_CELL = (38 * 8, 11 * 8)


def differences(picture, expected, skip_cell=None):
    """Pixels where the window's picture differs from the expected one."""
    out = []
    for y, (row, want) in enumerate(zip(picture, expected)):
        for x, (got, exp) in enumerate(zip(row, want)):
            if skip_cell and skip_cell[0] <= x < skip_cell[0] + 8 and \
                    skip_cell[1] <= y < skip_cell[1] + 8:
                continue
            if got != exp:
                out.append((x, y, got, exp))
    return out


class Expected:
    """Pictures the headless runner renders for the same program, where it is built."""

    def __init__(self, headless):
        self.headless = headless

    def menu(self, typed=""):
        """The main menu, with `typed` in its number input."""
        if not self.headless:
            return None
        commands = ["input", *([f"type {typed}", "input"] if typed else []), "screen menu"]
        rgb = model_pictures.run_headless(self.headless, commands)["menu"]
        return [[model_pictures.pixel(rgb, x, y) for x in range(model_pictures.WIDTH)]
                for y in range(model_pictures.HEIGHT)]


def looks_like_menu(picture):
    # Row 6 from column 3: the yellow question; row 3 from column 10: the grey heading.
    yellow = sum(1 for y in range(40, 48) for x in range(16, 16 + 34 * 8)
                 if picture[y][x] == YELLOW)
    grey = sum(1 for y in range(16, 24) for x in range(72, 72 + 19 * 8)
               if picture[y][x] == LIGHT_GREY)
    elsewhere = sum(1 for y in range(0, 40) for x in range(320) if picture[y][x] == YELLOW)
    return yellow > 150 and grey > 100 and elsewhere == 0


def wait_for_menu(game, expected, timeout=30):
    def ready():
        picture = game.picture()
        if expected is not None:
            return picture if not differences(picture, expected, MENU_CURSOR_CELL) else None
        return picture if looks_like_menu(picture) else None
    return wait_for(ready, timeout, "the main menu in the window")


def type_past_full_line(game, expected, more):
    """Types the number input's line full, then `more` characters (at most a buffer's worth),
    each of which beeps."""
    check(expected.headless, "reading the number input needs the headless runner's glyphs")
    reader = WindowReader(game)
    line = NumberLine(reader.picture, game.xvfb.display, expected.headless)
    try:
        fill_number_line(line, line)
        line.keys.type_text("0" * more)
    finally:
        line.close()
        reader.close()


def close_and_check_exit(game):
    game.xvfb.send_delete_window(game.window)
    status, seconds = game.wait_exit(10)
    check(status == 0, f"exit status {status} after closing the window")
    check(seconds < 1.0, f"closing the window took {seconds:.2f} s to end the program")


def title_palette(picture):
    faces = (picture[100][160], picture[100][65], picture[100][140])
    if faces == (CYAN, MAGENTA, LIGHT_GREY):
        return 1
    if faces == (GREEN, RED, BROWN):
        return 0
    return None


def scenario_picture_and_sound(korvalen, expected, xvfb):
    game = Game(korvalen, xvfb)
    try:
        wx, wy, ww, wh = game.geometry()
        check((ww, wh) == (1280, 960),
              f"window {ww}x{wh}: the largest multiple of 320x240 on 1280x1024 is 1280x960")
        # The title: the emblem's faces in the colours of palette 1, then of palette 0.
        seen = set()
        wait_for(lambda: seen.add(title_palette(game.picture())) or {0, 1} <= seen, 20,
                 "the title emblem in both palettes")
        menu = wait_for_menu(game, expected.menu())
        check(looks_like_menu(menu), "the main menu's rows and colours")

        # 256 characters into the number input: the last one does not fit in the line of 255
        # and sounds 1000 Hz then 500 Hz for one clock tick each.
        game.focus()
        type_past_full_line(game, expected, 1)
        wait_for(lambda: sound_analysis.played_out(game.audio_file), 10, "the beep played")
        close_and_check_exit(game)

        problems, summary = sound_analysis.line_full_beep(
            sound_analysis.read_f32(game.audio_file), 48000)
        check(not problems, "; ".join(problems))
        print(summary)
    finally:
        game.close()


def scenario_close_during_tone(korvalen, expected, xvfb):
    # A full line and 15 characters more: each beeps 1000 Hz then 500 Hz, one after another for
    # over a second and a half. The window is closed while they sound: the recording ends with
    # the wave faded out over a few milliseconds, not cut.
    game = Game(korvalen, xvfb)
    try:
        wait_for_menu(game, expected.menu())
        game.focus()
        type_past_full_line(game, expected, 15)
        # Closed once the beeps have sounded long enough to know their level by, and well
        # before the second and a half of them is over.
        wait_for(lambda: sound_analysis.sound_seconds(sound_analysis.read_f32(game.audio_file))
                 >= 0.3, 10, "the beeps to sound")
        close_and_check_exit(game)
        samples = sound_analysis.read_f32(game.audio_file)
    finally:
        game.close()
    rate, ms = 48000, 48
    last = max((i for i, x in enumerate(samples) if x != 0.0), default=None)
    check(last is not None, "no sound recorded")
    level = sound_analysis.peak(samples, last - 200 * ms, last - 20 * ms)
    before = sound_analysis.peak(samples, last - 20 * ms, last - 10 * ms)
    check(before > 0.5 * level, "the window was not closed while a tone sounded")
    steady = samples[last - 200 * ms:last - 20 * ms]
    own_step = max(abs(b - a) for a, b in zip(steady, steady[1:]))
    tail = samples[last - 10 * ms:last + 2]
    end_step = max(abs(b - a) for a, b in zip(tail, tail[1:]))
    # The fade: from the tone's level to nothing over the last few milliseconds.
    faded_from = max(i for i in range(last - 20 * ms, last)
                     if sound_analysis.peak(samples, i - ms, i) > 0.9 * before)
    fade_ms = (last - faded_from) / rate * 1000
    print(f"closed during a tone: faded out over {fade_ms:.1f} ms, last sample "
          f"{abs(samples[last]):.1e}, largest step at the end {end_step:.3f} (the tone's own "
          f"{own_step:.3f})")
    check(abs(samples[last]) < 0.01 * level, f"the sound ends at {samples[last]:.4f}: cut")
    check(end_step <= own_step, "a step at the close larger than the tone's own")
    check(1.0 <= fade_ms <= 15.0, f"a fade of {fade_ms:.1f} ms at the close")


def scenario_full_screen(korvalen, expected, xvfb):
    game = Game(korvalen, xvfb)
    try:
        menu_expected = expected.menu()
        menu = wait_for_menu(game, menu_expected)
        game.focus()
        managed = xvfb.window_manager_running()
        game.keys("F11")
        if managed:
            wait_for(lambda: game.geometry() == (0, 0, 1280, 1024), 10, "full screen after F11")
            wait_for_menu(game, menu_expected, 10)
            # The 4:3 picture in 1280x1024 leaves black bars of 32 rows above and below.
            _, _, rgb = xvfb.screenshot()
            bars = [rgb[(y * 1280 + x) * 3:(y * 1280 + x) * 3 + 3] for y in (0, 31, 993, 1023)
                    for x in range(0, 1280, 64)]
            check(all(b == b"\0\0\0" for b in bars), "black letterbox bars in full screen")
        else:
            print("no window manager: the switch itself is not seen, only that the game "
                  "never gets the keys")
        game.keys("alt+Return")
        if managed:
            wait_for(lambda: game.geometry()[2:] == (1280, 960), 10,
                     "the window's size back after Alt+Enter")
        # The game saw neither key: a 7 typed after them is all the number input holds (an
        # Enter would have ended it and shown the briefing).
        picture = wait_for_menu(game, menu_expected, 10)
        check(not differences(picture, menu, MENU_CURSOR_CELL), "the menu unchanged")
        game.type("7")
        typed = expected.menu("7")
        if typed is None:
            wait_for(lambda: differences(game.picture(), menu, MENU_CURSOR_CELL), 10,
                     "the typed 7 to show")
        else:
            wait_for(lambda: not differences(game.picture(), typed, TYPED_CURSOR_CELL), 10,
                     "the menu with the typed 7 alone")
        close_and_check_exit(game)
    finally:
        game.close()


def scenario_battle_interrupted(korvalen, expected, xvfb):
    game = Game(korvalen, xvfb)
    try:
        wait_for_menu(game, expected.menu())
        game.focus()
        game.type("5")
        game.keys("Return")
        # The window shows a picture only when the program waits: the briefing once it has
        # drawn its page and discarded the keys typed meanwhile. The power and the key for
        # the controls page after it are then taken in their turn.
        wait_for(lambda: not looks_like_menu(game.picture()), 10, "the briefing")
        game.type("4")
        game.keys("space")

        def battlefield():
            p = game.picture()
            # Ground strip and launcher block in colour 3 of palette 0; sky black.
            return p[190][120] == BROWN and p[175][168] == BROWN and p[60][160] == BLACK
        wait_for(battlefield, 20, "the battlefield")
        game.interrupt()
        status, seconds = game.wait_exit(10)
        check(status == 0, f"exit status {status} after SIGINT")
        check(seconds < 1.0, f"SIGINT took {seconds:.2f} s to end the program")
    finally:
        game.close()


# Where no sound device can be had: a driver that does not exist, ALSA with a device name it
# does not know (ALSA prints its own complaints), and SDL's own order of drivers with every
# sound server named absent.
NO_SOUND = (
    ("no such driver", "no-such-driver", {}),
    ("ALSA without the device", "alsa", {"AUDIODEV": "korvalen-no-such-pcm"}),
    ("SDL's own order, no device", None,
     {"AUDIODEV": "korvalen-no-such-pcm", "PULSE_SERVER": "unix:/nonexistent/korvalen-pulse",
      "PIPEWIRE_REMOTE": "korvalen-no-such-pipewire", "JACK_NO_START_SERVER": "1"}),
)


def scenario_sound_off(korvalen, expected, xvfb):
    # The program's one line, and nothing of the sound libraries' own.
    for name, driver, env in NO_SOUND:
        game = Game(korvalen, xvfb, audio_driver=driver, extra_env=env)
        try:
            wait_for_menu(game, expected.menu())
            lines = [line for line in game.stderr().splitlines() if line]
            check(len(lines) == 1 and lines[0].startswith("korvalen: sound is off (") and
                  lines[0].endswith(")"), f"{name}: standard error {lines!r}")
            close_and_check_exit(game)
        finally:
            game.close()


def scenario_no_display(korvalen):
    # No display named, and one named where no X server is, with the video driver left to SDL:
    # the program says so instead of playing on an offscreen driver nobody sees. With a driver
    # asked for by name, SDL's own reason is given.
    # A session's runtime directory with no compositor in it lets SDL try Wayland too.
    no_compositor = tempfile.TemporaryDirectory(prefix="korvalen-runtime-")
    cases = ((None, None, None, "korvalen: cannot open a window: no display"),
             (":65000", None, None, "korvalen: cannot open a window: no display"),
             (None, None, no_compositor.name, "korvalen: cannot open a window: no display"),
             (":65000", "x11", None, "korvalen: cannot open a window: "))
    for display, driver, runtime_dir, wanted in cases:
        env = dict(os.environ)
        for name in ("DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER", "XDG_RUNTIME_DIR"):
            env.pop(name, None)
        if runtime_dir:
            env["XDG_RUNTIME_DIR"] = runtime_dir
        if display:
            env["DISPLAY"] = display
        if driver:
            env["SDL_VIDEODRIVER"] = driver
        env["SDL_AUDIODRIVER"] = "disk"
        env["SDL_DISKAUDIOFILE"] = os.devnull
        started = time.monotonic()
        result = subprocess.run([korvalen], env=env, capture_output=True, text=True, timeout=30)
        seconds = time.monotonic() - started
        what = f"DISPLAY={display} SDL_VIDEODRIVER={driver} XDG_RUNTIME_DIR={runtime_dir}"
        check(result.returncode == 2, f"exit status {result.returncode} with {what}")
        lines = result.stderr.splitlines()
        check(len(lines) == 1 and lines[0].startswith(wanted) and
              (driver or lines[0] == wanted), f"standard error with {what}: {result.stderr!r}")
        print(f"{what}: status 2 after {seconds * 1000:.0f} ms: {lines[0]}")


SCENARIOS = {
    "picture_and_sound": scenario_picture_and_sound,
    "close_during_tone": scenario_close_during_tone,
    "full_screen": scenario_full_screen,
    "battle_interrupted": scenario_battle_interrupted,
    "sound_off": scenario_sound_off,
}


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--korvalen", required=True)
    parser.add_argument("--headless")
    parser.add_argument("scenario", choices=[*SCENARIOS, "no_display"])
    args = parser.parse_args()
    return run_check(lambda _: run_scenario(args), None, {})


def run_scenario(args):
    if args.scenario == "no_display":
        scenario_no_display(args.korvalen)
    else:
        with private_display() as xvfb:
            SCENARIOS[args.scenario](args.korvalen, Expected(args.headless), xvfb)


if __name__ == "__main__":
    sys.exit(main())
