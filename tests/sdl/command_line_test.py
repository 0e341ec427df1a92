"""The window program's command line and its settings file, through the real program:
- answers: --help, -h, --version and mistakes (an unknown option, a value out of range, a
  name that is none of the modes) end at once with their status and text, before any window
  is made: both with no display at all (a program that tried to open a window would say that
  it cannot) and on a display (where a program that went on would open its window and play);
  the help fits 80 columns, and an answer that cannot be written (>/dev/full) is an error;
- bad_settings_value: a value the settings file cannot take costs only itself: one warning naming
  the file and its line, every other setting used (the window opens at its kept size), the file
  left as it is until the player changes a setting, then copied to settings.toml.bad and
  written anew with the player's comments and unknown keys where they were;
- options_not_kept: options hold for the run (--fullscreen fills the screen where a window
  manager runs) and are not kept, while what the player changes in the window is kept over the
  earlier file's values."""

import argparse
import os
import subprocess
import sys
import tempfile
import time
import tomllib

from harness.game_states import sanitizer_env
from harness.x_session import (SCREEN_SIZE, Game, check, private_display, run_check, wait_for)

TRY_HELP = "Try 'korvalen --help'.\n"
OPTIONS = ("--help", "--version", "--fullscreen", "--window", "--scale=MODE", "--border=MODE",
           "--volume=N", "--mute", "--record=FILE", "--force", "--play=FILE",
           "--no-pause-on-focus-loss")
HOST_KEYS = ("Alt+Enter, F11", "Pause, F12", "Ctrl+M", "Ctrl+Minus, Ctrl+Plus", "Ctrl+Q")
# The time an answer may take, far more than it needs: a program that went on to play would
# still be running.
ANSWER_S = 5


def answer_cases(version):
    def usage(out):
        return (out.startswith("Usage: korvalen [OPTION]...\n") and
                all(option in out for option in OPTIONS) and all(k in out for k in HOST_KEYS) and
                "settings.toml" in out)
    return [
        (["--help"], 0, usage, ""),
        (["-h"], 0, usage, ""),
        (["--version"], 0, lambda out: out == f"korvalen {version}\n", ""),
        (["--bogus"], 2, lambda out: out == "", "korvalen: unknown option '--bogus'\n" + TRY_HELP),
        (["--volume", "101"], 2, lambda out: out == "",
         "korvalen: invalid volume '101' (a whole number from 0 to 100)\n" + TRY_HELP),
        (["--scale", "blurry"], 2, lambda out: out == "",
         "korvalen: invalid scale 'blurry' (sharp, integer or smooth)\n" + TRY_HELP),
    ]


def run_answer(korvalen, args, env):
    start = time.monotonic()
    try:
        result = subprocess.run([korvalen, *args], env=env, capture_output=True, text=True,
                                timeout=ANSWER_S, stdin=subprocess.DEVNULL)
    except subprocess.TimeoutExpired:
        check(False, f"korvalen {' '.join(args)} still runs after {ANSWER_S} s")
    return result, time.monotonic() - start


def scenario_answers(korvalen, version):
    with tempfile.TemporaryDirectory(prefix="korvalen-cli-") as config:
        base = dict(os.environ)
        for name in ("DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"):
            base.pop(name, None)
        base.update(sanitizer_env())
        base["XDG_CONFIG_HOME"] = config
        base["SDL_AUDIODRIVER"] = "dummy"
        with private_display() as xvfb:
            places = [("no display", base), ("a display", {**base, "DISPLAY": xvfb.display})]
            for args, status, stdout_ok, stderr in answer_cases(version):
                for where, env in places:
                    line = f"korvalen {' '.join(args)} with {where}"
                    result, seconds = run_answer(korvalen, args, env)
                    check(result.returncode == status,
                          f"{line}: status {result.returncode}, not {status}; "
                          f"stderr {result.stderr!r}")
                    check(stdout_ok(result.stdout), f"{line}: standard output {result.stdout!r}")
                    check(result.stderr == stderr, f"{line}: standard error {result.stderr!r}")
                    print(f"{line}: status {status} in {seconds * 1000:.0f} ms")
            check(not xvfb.xdotool("search", "--name", "KORVALEN", check=False).strip(),
                  "a KORVALEN window is on the display")
        help_text = run_answer(korvalen, ["--help"], base)[0].stdout
        wide = [line for line in help_text.splitlines() if len(line) > 80]
        check(not wide, f"--help has lines wider than 80 columns: {wide}")
        # An answer that cannot be written is an error, as GNU programs have it.
        for args in (["--help"], ["--version"]):
            with open("/dev/full", "w") as full:
                result = subprocess.run([korvalen, *args], env=base, stdout=full,
                                        stderr=subprocess.PIPE, text=True, timeout=ANSWER_S,
                                        stdin=subprocess.DEVNULL)
            check(result.returncode == 1 and
                  result.stderr == "korvalen: write error: No space left on device\n",
                  f"korvalen {args[0]} >/dev/full: status {result.returncode}, "
                  f"standard error {result.stderr!r}")
        check(os.listdir(config) == [], f"an answer wrote settings: {os.listdir(config)}")


def settings_path(config):
    return os.path.join(config, "korvalen", "settings.toml")


def close_window(game):
    game.xvfb.send_delete_window(game.window)
    status, _ = game.wait_exit(10)
    check(status == 0, f"exit status {status} after closing the window")


def read_bytes(path):
    with open(path, "rb") as f:
        return f.read()


def scenario_bad_settings_value(korvalen, xvfb):
    with tempfile.TemporaryDirectory(prefix="korvalen-cli-") as config:
        path = settings_path(config)
        os.makedirs(os.path.dirname(path))
        text = (b"# my settings\nvolume = 150  # louder\nfuture_key = 'kept'\n"
                b"[window]\nx = 40\ny = 30\nwidth = 800\nheight = 600\n")
        with open(path, "wb") as f:
            f.write(text)
        game = Game(korvalen, xvfb, extra_env={**sanitizer_env(), "XDG_CONFIG_HOME": config})
        try:
            def said():
                return [line for line in game.stderr().splitlines() if "settings" in line]
            warning = (f"korvalen: {path}:2: volume must be a whole number from 0 to 100; "
                       "using the default")
            check(said() == [warning], f"standard error: {game.stderr()!r}")
            wait_for(lambda: game.geometry()[2:] == (800, 600), 5, "an 800 x 600 window")
            check(read_bytes(path) == text, "the file changed before the player changed anything")
            check(not os.path.exists(path + ".bad"), "the file was copied before it was written")

            game.focus()
            game.keys("ctrl+m")
            wait_for(lambda: tomllib.loads(read_bytes(path).decode()).get("muted") is True, 5,
                     "the mute to be kept")
            check(read_bytes(path + ".bad") == text, "the copy aside is not the file as it was")
            kept = read_bytes(path)
            check(kept.startswith(b"# my settings\nvolume = 100  # louder\n"
                                  b"future_key = 'kept'\nmuted = true\n"),
                  f"the file written anew: {kept!r}")
            check(said() == [warning, f"korvalen: {path}: kept as it was in settings.toml.bad "
                                      "before it is written anew"],
                  f"standard error: {game.stderr()!r}")
            close_window(game)
            window = tomllib.loads(read_bytes(path).decode()).get("window", {})
            check((window.get("width"), window.get("height")) == (800, 600),
                  f"the window kept as {window}")
        finally:
            game.close()


def wait_for_full_screen(game):
    if game.xvfb.window_manager_running():
        wait_for(lambda: game.geometry()[2:] == SCREEN_SIZE, 5, "the window to fill the screen")
    else:
        print("no window manager: full screen is asked for but not seen on the display")


def scenario_options_not_kept(korvalen, xvfb):
    with tempfile.TemporaryDirectory(prefix="korvalen-cli-") as config:
        path = settings_path(config)
        env = {**sanitizer_env(), "XDG_CONFIG_HOME": config}
        def kept():
            with open(path, "rb") as f:
                return tomllib.load(f)

        # No file yet: the options hold for the run, and what the program keeps as it ends
        # (the window's place) holds none of them.
        game = Game(korvalen, xvfb, extra_env=env, args=["--fullscreen", "--volume", "40"])
        try:
            wait_for_full_screen(game)
            close_window(game)
        finally:
            game.close()
        if os.path.exists(path):
            check(kept().get("fullscreen", False) is False and kept().get("volume", 100) == 100,
                  f"the options were kept: {kept()}")

        # A kept file and options over its settings: the player's change is kept with the
        # file's own values, not the options'.
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w") as f:
            f.write("volume = 70\n")
        game = Game(korvalen, xvfb, extra_env=env, args=["--volume=20", "--fullscreen"])
        try:
            wait_for_full_screen(game)
            game.focus()
            game.keys("ctrl+m")
            wait_for(lambda: kept().get("muted") is True, 5, "the mute to be kept")
            check(kept().get("volume") == 70, f"volume kept as {kept().get('volume')}, not 70")
            check(kept().get("fullscreen") is False, "the full screen of the option was kept")
            close_window(game)
        finally:
            game.close()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--korvalen", required=True)
    parser.add_argument("--version", required=True)
    parser.add_argument("scenario", choices=["answers", "bad_settings_value", "options_not_kept"])
    args = parser.parse_args()

    def body(_):
        if args.scenario == "answers":
            scenario_answers(args.korvalen, args.version)
            return
        with private_display() as xvfb:
            {"bad_settings_value": scenario_bad_settings_value,
             "options_not_kept": scenario_options_not_kept}[args.scenario](args.korvalen, xvfb)
    return run_check(body, None, {})


if __name__ == "__main__":
    sys.exit(main())
