#!/usr/bin/env python3
"""A session played in the window and recorded there plays back the same, headless and in the
window. A player (this test, through the X test extension) goes from the title through the menu
and the briefing into a battle, aims at the lowest warhead it sees in the window and fires until
the game is over, answers Y at the end screen, lets the second game run out and answers N, all
with `korvalen --record`. Then:

- the session kept in $XDG_STATE_HOME (sessions/, and last-session.txt) is the same recording;
- korvalen-headless plays the recording to the program's own end (exit status 0), and, cut
  before each answer, shows the very end screens the window showed, with the score of the kills;
- `korvalen --play` shows both end screens again in the window, with PLAYBACK over the picture
  all along, while keys typed at it (Esc fires in a battle, N ends the program) change nothing
  and its pause holds it, and ends by itself with status 0, as long after its start as the
  session lasted.

Usage: recording_test.py --korvalen PATH --headless PATH [--json FILE]
"""

import argparse
import os
import subprocess
import sys
import tempfile
import time

sys.dont_write_bytecode = True

from harness import model_pictures, winning_player
from harness.game_states import BLACK, BROWN, Model, Session, looks_like_battlefield, reach
from harness.model_pictures import in_outside_messages, pixel
from harness.x_session import TestFailure, check, private_display, run_check, wait_for

ENEMY_POWER = "3"       # warheads fall within seconds, the cursor takes a step every 4 frames
BLAST_POWER = "9"       # the widest blast
CURSOR_START = (100, 100)
CROSSHAIR = 10          # the crosshair's centre from the cursor's corner
TRAIL_SAMPLE = 12       # how far up a trail its slope is read
PAUSE_SECONDS = 1.5
Y_KEY, N_KEY = 121, 110  # their characters in the recording's key lines


def say(what):
    print(f"{time.strftime('%H:%M:%S')} {what}", file=sys.stderr, flush=True)


def lowest_warhead(picture, cursor):
    """The lowest point of a warhead's trail in the sky, away from the crosshair, and the
    trail's slope (pixels across for each pixel down), or None."""
    cx, cy = cursor[0] + CROSSHAIR, cursor[1] + CROSSHAIR
    for y in range(140, 8, -1):
        for x in range(0, 320):
            if abs(x - cx) <= 12 and abs(y - cy) <= 12:
                continue
            if pixel(picture, x, y) != BROWN:
                continue
            # The trail runs straight up to where the warhead came in: its slope from a row
            # well above the head.
            up = min(TRAIL_SAMPLE, y - 1)
            above = [ax for ax in range(max(0, x - up - 2), min(320, x + up + 3))
                     if pixel(picture, ax, y - up) == BROWN]
            if not above:
                continue
            nearest = min(above, key=lambda ax: abs(ax - x))
            return (x, y), (x - nearest) / up
    return None


def aim_keys(cursor, goal):
    across, x = winning_player.moves_to(cursor[0], goal[0], winning_player.CURSOR_LEFTMOST,
                                        winning_player.CURSOR_RIGHTMOST, "Right", "Left")
    down, y = winning_player.moves_to(cursor[1], goal[1], winning_player.CURSOR_TOPMOST,
                                      winning_player.CURSOR_BOTTOMMOST, "Down", "Up")
    return across + down, (x, y)


def fight(session, timeout=90):
    """Aims at the lowest warhead and fires until the end screen shows; the shots fired."""
    cursor, shots = CURSOR_START, 0
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        picture = session.picture()
        if on_end_screen(picture):
            return shots
        found = lowest_warhead(picture, cursor)
        if found is None:
            time.sleep(0.05)
            continue
        # Where the warhead will be when the cursor is there and the blast has grown: it falls
        # a pixel and moves the slope across each move, a move every four frames; the keys go
        # in one every two frames, and the blast takes ten.
        (hx, hy), slope = found
        keys = []
        for _ in range(3):
            lead = (2 * len(keys) + 10) / 4
            goal = (round(hx + slope * lead) - CROSSHAIR, round(hy + lead) - CROSSHAIR)
            keys, aimed = aim_keys(cursor, goal)
        cursor = aimed
        session.keys.send(keys + ["Escape"], rate=30)
        shots += 1
        time.sleep((len(keys) * 4 + 12) / 60)
    raise TestFailure(f"the battle still runs {timeout} s on")


def in_battle(picture):
    # The ground strip and the launcher; the sky may hold anything.
    return pixel(picture, 120, 190) == BROWN and pixel(picture, 168, 175) == BROWN


def on_end_screen(picture):
    # The end screens fill the whole screen with their colour; the battle's corners are sky
    # (the top right one may hold a message of the window's).
    return all(pixel(picture, x, y) != BLACK for x, y in ((4, 4), (315, 195), (4, 195)))


def wait_end_screen(session, timeout, what):
    wait_for(lambda: on_end_screen(session.picture()), timeout, what, interval=0.05)
    time.sleep(0.5)  # the whole screen drawn
    return session.picture()


def answer(session, key, answered, what):
    """Answers the end screen's question as a player does: again if the first press came
    before the question was asked (the screen takes no keys while its tune plays).
    Returns the picture the question showed when it was answered."""
    asked = None
    for _ in range(20):
        time.sleep(1.0)
        if asked is not None and answered():
            return asked  # the last press was taken, only later than it was looked for
        asked = session.picture()
        session.keys.tap(key)
        try:
            wait_for(answered, 0.5, what, interval=0.02)
            return asked
        except TestFailure:
            continue
    raise TestFailure(f"no {what} after answering {key} twenty times")


def cut_before(text, character):
    """The recording up to (not with) its last key line of `character`, ended there."""
    lines = text.splitlines()
    at = max(i for i, line in enumerate(lines)
             if line.startswith("key ") and line.split()[3] == str(character))
    reads, seconds = lines[at].split()[1:3]
    return "\n".join(lines[:at] + [f"end {reads} {seconds}"]) + "\n"


def end_screen_model(headless, path, name):
    out = model_pictures.run_headless(
        headless, [f"play {path}", *model_pictures.blink_commands(name), f"state {name}_state"])
    return model_pictures.variants(out, name), out[f"{name}_state"]


def body(args, figures):
    tmp = tempfile.TemporaryDirectory(prefix="korvalen-recording-")
    recording = os.path.join(tmp.name, "session.txt")
    state_home = os.path.join(tmp.name, "state")
    model = Model(args.headless)
    with private_display() as xvfb:
        # --- the session, recorded ---
        started = time.monotonic()
        with Session(args.korvalen, xvfb, args=["--record", recording],
                     extra_env={"XDG_STATE_HOME": state_home}) as session:
            reach(session, model, "title")
            session.wait_for_picture(model.menu, 30, "the main menu")
            session.focus()
            session.keys.type_text(ENEMY_POWER + "\r", rate=20)
            session.wait_for_picture(model.briefing, 10, "the briefing")
            session.keys.type_text(BLAST_POWER, rate=20)
            session.wait_for_picture(model.controls, 10, "the controls page")
            session.keys.type_text(" ")
            wait_for(lambda: looks_like_battlefield(session.picture()), 10, "the battlefield",
                     interval=0.02)
            say("the battle")
            figures["shots"] = fight(session)
            wait_end_screen(session, 10, "the first game's end screen")
            say("answer y")
            first_end = answer(session, "y", lambda: not on_end_screen(session.picture()),
                               "the second game")
            # After a win the briefing asks for the counter-missile power again.
            time.sleep(1.5)
            if not in_battle(session.picture()):
                session.keys.type_text(BLAST_POWER)
                time.sleep(1.0)
                session.keys.type_text(" ")
            wait_for(lambda: in_battle(session.picture()), 10, "the second battle",
                     interval=0.05)
            wait_end_screen(session, 90, "the second game's end screen")
            say("answer n")
            second_end = answer(session, "n", lambda: session.game.proc.poll() is not None, "the end")
            status, _ = session.wait_end(time.monotonic_ns(), timeout=10)
            check(status == 0, f"the recorded session ended with status {status}")
        seconds = time.monotonic() - started
        with open(recording) as f:
            text = f.read()
        lines = text.splitlines()
        check(lines[0] == "korvalen-recording 1" and lines[1].startswith("program korvalen "),
              f"the recording's header: {lines[:2]}")
        check(lines[-1].startswith("end "), f"the recording's last line: {lines[-1]}")
        last = os.path.join(state_home, "korvalen", "last-session.txt")
        check(os.path.exists(last) and open(last).read() == text,
              "the last session kept is the recording")
        kept = os.listdir(os.path.join(state_home, "korvalen", "sessions"))
        check(len(kept) == 1 and os.path.samefile(
            os.path.join(state_home, "korvalen", "sessions", kept[0]), last),
              f"the session kept in sessions/ is not the last session: {kept}")
        figures["session_seconds"] = round(seconds, 1)
        figures["recording_bytes"] = len(text.encode())
        figures["recording_lines"] = len(lines)
        figures["bytes_per_minute"] = round(len(text.encode()) * 60 / seconds)

        # --- headless: to the program's end, and cut before each answer ---
        say("played headless")
        run = subprocess.run([args.headless, "-"], input=f"play {recording}\n", text=True,
                             capture_output=True, timeout=120)
        check(run.returncode == 0 and "exit status 0" in run.stdout,
              f"korvalen-headless played the recording: {run.returncode} {run.stdout} "
              f"{run.stderr}")
        say("cut before each answer, played headless")
        cuts = []
        for character, name in ((Y_KEY, "first"), (N_KEY, "second")):
            path = os.path.join(tmp.name, f"{name}.txt")
            with open(path, "w") as f:
                f.write(cut_before(text, character))
            cuts.append(end_screen_model(args.headless, path, name))
        (first_model, first_state), (second_model, second_state) = cuts
        check(first_end in first_model, "the first end screen played headless is the window's")
        check(second_end in second_model,
              "the second end screen played headless is the window's")
        check(first_state["waiting"] and second_state["waiting"],
              "the cut recordings end at the end screens' questions")
        check(first_state["score"] > 0, f"the first game scored: {first_state['score']} "
              f"after {figures['shots']} shots")
        check(second_state["highScore"] >= first_state["score"],
              "the second game's high score holds the first's")
        figures["first_score"] = first_state["score"]

        # --- the window again, playing the recording ---
        say("played in the window")
        played_state = os.path.join(tmp.name, "played-state")
        started = time.monotonic()
        with Session(args.korvalen, xvfb, args=["--play", recording],
                     extra_env={"XDG_STATE_HOME": played_state}) as session:
            session.focus()
            wait_for(lambda: in_battle(session.picture()), 60, "the played battle",
                     interval=0.05)
            check(model.glyphs.message_shows(session.picture(), 0, "PLAYBACK"),
                  "PLAYBACK over the played battle")
            # The player's keys are not the recording's: Esc would fire, N would end the
            # program at the end screen.
            session.keys.send(["Escape", "Left", "Escape", "space", "n"], rate=10)
            # The window's own keys still work: a pause holds the playback where it stands.
            session.keys.tap("Pause")
            time.sleep(0.3)
            held = session.picture()
            time.sleep(PAUSE_SECONDS)
            check(session.picture() == held, "the playback stands still while paused")
            check(model.glyphs.message_shows(held, 1, "PAUSED"), "PAUSED under PLAYBACK")
            session.keys.tap("Pause")
            say("the first end screen, played in the window")
            wait_for(lambda: in_outside_messages(session.picture(), first_model), 90,
                     "the first end screen played back", interval=0.02)
            session.keys.send(["n", "Escape"], rate=10)
            say("the second end screen, played in the window")
            wait_for(lambda: in_outside_messages(session.picture(), second_model), 90,
                     "the second end screen played back", interval=0.02)
            status, _ = session.wait_end(time.monotonic_ns(), timeout=15)
            check(status == 0, f"the playback ended with status {status}")
            errors = [line for line in session.stderr().splitlines()
                      if line.startswith("korvalen:") and "sound is off" not in line]
            check(not errors, f"the playback's errors: {errors}")
        figures["played_seconds"] = round(time.monotonic() - started, 1)
        # At the original pace: as long as the session, and the pause.
        check(abs(figures["played_seconds"] - PAUSE_SECONDS - 0.3 - seconds) < 5,
              f"the playback took {figures['played_seconds']} s for a session of "
              f"{seconds:.1f} s")
        check(not os.path.exists(os.path.join(played_state, "korvalen", "last-session.txt")),
              "a playback is not kept as the last session")
    say(f"figures: {figures}")
    tmp.cleanup()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--korvalen", required=True)
    parser.add_argument("--headless", required=True)
    parser.add_argument("--json")
    args = parser.parse_args()
    return run_check(lambda figures: body(args, figures), args.json, {})


if __name__ == "__main__":
    sys.exit(main())
