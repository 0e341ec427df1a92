#!/usr/bin/env python3
"""The sessions the window keeps for the player, and the recordings it never writes over, as a
player meets them under Xvfb.

Usage: sessions_test.py --korvalen PATH SCENARIO

five_kept: five starts in a row, each closed at the title, leave five sessions in
  $XDG_STATE_HOME/korvalen/sessions/, each a whole recording under its own name (starts within one
  second too), and last-session.txt is the newest of them, the same file.
none_kept: with record_last_session = false in the settings a start keeps no session.
record_not_overwritten: `--record FILE` on a file that is there refuses with status 2 and a
  message before any window opens, and leaves the file's bytes as they were; with --force the
  session is recorded into it.
"""

import argparse
import os
import re
import subprocess
import sys
import tempfile

from harness.game_states import sanitizer_env
from harness.x_session import Game, check, private_display, run_check

SESSION_NAME = re.compile(r"\d{4}-\d\d-\d\dT\d\d-\d\d-\d\d(-[1-9]\d*)?\.txt")
# The time a refusal may take, far more than it needs: a program that went on would open its
# window and play.
ANSWER_S = 10


def close_window(game):
    game.xvfb.send_delete_window(game.window)
    status, _ = game.wait_exit(10)
    check(status == 0, f"exit status {status} after closing the window: {game.stderr()[-2000:]}")


def play_once(korvalen, xvfb, state, config, args=()):
    game = Game(korvalen, xvfb, args=args, extra_env={**sanitizer_env(), "XDG_STATE_HOME": state,
                                                      "XDG_CONFIG_HOME": config})
    try:
        close_window(game)
        return game.stderr()
    finally:
        game.close()


def whole_recording(path):
    with open(path) as f:
        lines = f.read().splitlines()
    return (len(lines) >= 3 and lines[0] == "korvalen-recording 1" and
            lines[1].startswith("program korvalen ") and lines[-1].startswith("end "))


def session_key(name):
    """The order of the sessions' names: their start, then their number within its second."""
    stem = name[:-len(".txt")]
    start, _, number = stem[:19], stem[19:20], stem[20:]
    return start, int(number) if number else 1


def scenario_five_kept(korvalen, xvfb, tmp):
    state, config = os.path.join(tmp, "state"), os.path.join(tmp, "config")
    for _ in range(5):
        play_once(korvalen, xvfb, state, config)
    folder = os.path.join(state, "korvalen", "sessions")
    names = sorted(os.listdir(folder), key=session_key)
    print(f"sessions kept: {names}")
    check(len(names) == 5, f"{len(names)} sessions kept after five starts: {names}")
    for name in names:
        check(SESSION_NAME.fullmatch(name), f"a session named {name!r}")
        check(whole_recording(os.path.join(folder, name)), f"{name} is not a whole recording")
    last = os.path.join(state, "korvalen", "last-session.txt")
    check(os.path.samefile(last, os.path.join(folder, names[-1])),
          f"last-session.txt is not the newest session, {names[-1]}")


def scenario_none_kept(korvalen, xvfb, tmp):
    state, config = os.path.join(tmp, "state"), os.path.join(tmp, "config")
    os.makedirs(os.path.join(config, "korvalen"))
    with open(os.path.join(config, "korvalen", "settings.toml"), "w") as f:
        f.write("record_last_session = false\n")
    play_once(korvalen, xvfb, state, config)
    kept = [os.path.join(d, f) for d, _, files in os.walk(state) for f in files]
    check(not kept, f"a session was kept: {kept}")


def scenario_record_not_overwritten(korvalen, xvfb, tmp):
    state, config = os.path.join(tmp, "state"), os.path.join(tmp, "config")
    best = os.path.join(tmp, "best game.txt")
    with open(best, "wb") as f:
        f.write(b"korvalen-recording 1\nprogram korvalen 1.0.0\nthe player's best game\n")
    with open(best, "rb") as f:
        before = f.read()
    env = {**xvfb.env(), **sanitizer_env(), "XDG_STATE_HOME": state, "XDG_CONFIG_HOME": config,
           "SDL_AUDIODRIVER": "dummy"}
    try:
        result = subprocess.run([korvalen, "--record", best], env=env, capture_output=True,
                                text=True, timeout=ANSWER_S, stdin=subprocess.DEVNULL)
    except subprocess.TimeoutExpired:
        check(False, f"korvalen --record on a file that is there still runs after {ANSWER_S} s")
    expected = (f'korvalen: cannot record to "{best}": it is there already '
                "(--force writes over it)\n")
    check(result.returncode == 2, f"status {result.returncode}, not 2: {result.stderr!r}")
    check(result.stderr == expected, f"standard error {result.stderr!r}")
    check(not xvfb.xdotool("search", "--name", "KORVALEN", check=False).strip(),
          "a KORVALEN window opened")
    with open(best, "rb") as f:
        check(f.read() == before, "the recording that was there changed")
    check(not os.path.exists(state), "a session was kept for a refused start")

    play_once(korvalen, xvfb, state, config, args=["--record", best, "--force"])
    check(whole_recording(best), "--force did not record the session into the file")


SCENARIOS = {"five_kept": scenario_five_kept, "none_kept": scenario_none_kept,
             "record_not_overwritten": scenario_record_not_overwritten}


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--korvalen", required=True)
    parser.add_argument("scenario", choices=list(SCENARIOS))
    args = parser.parse_args()

    def body(_):
        with private_display() as xvfb, tempfile.TemporaryDirectory(prefix="korvalen-sess-") as tmp:
            SCENARIOS[args.scenario](args.korvalen, xvfb, tmp)
    return run_check(body, None, {})


if __name__ == "__main__":
    sys.exit(main())
