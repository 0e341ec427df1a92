#!/usr/bin/env python3
"""A session played in the window and recorded there plays back the same, headless and in the
window. A player (this test, through the X test extension) goes from the title through the menu
and the briefing into a battle, aims at the lowest warhead it sees in the window and fires until
the game is over, answers Y at the end screen, lets the second game run out (pressing Space
now and then) and answers N, all with `korvalen --record`. Then:

- the session kept in $XDG_STATE_HOME (sessions/, and last-session.txt) is the same recording;
- korvalen-headless plays the recording to the program's own end (exit status 0), and, cut
  before each answer, shows the very end screens the window showed, with the score of the kills;
- `korvalen --play` shows both end screens again in the window, with PLAYBACK over the picture
  all along, while keys typed at it (Esc fires in a battle, N ends the program) change nothing
  and its pause holds it, and ends by itself with status 0, as long after its start as the
  session lasted by the program's clock (which the pause stops).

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
from harness.x_session import TestFailure, check, holds, private_display, run_check, wait_for

ENEMY_POWER = "3"       # warheads fall within seconds, the cursor takes a step every 4 frames
BLAST_POWER = "9"       # the widest blast
CURSOR_START = (100, 100)
CROSSHAIR = 10          # the crosshair's centre from the cursor's corner
TRAIL_SAMPLE = 12       # how far up a trail its slope is read
PAUSE_SECONDS = 1.5
READ_SECONDS = 1.5      # how long the player looks at an end screen before answering
NUDGE_SECONDS = 0.5     # how often a player who only watches a battle presses a key
# The playback's length against the session's, both by the program's own clock (which a pause
# stops). It gives no key before its time, so it is never shorter but for where each run's clock
# is read; where it falls behind the session (a busy machine, a sanitizer build), it moves the
# rest later by as much, so it may be longer: by 7 % seen on two loaded cores, a figure of the
# machine's, held only to a generous bound. A playback that gave its keys as they were read,
# not at their times, would be seconds shorter (the end screens' answers alone).
SHORTER_AT_MOST_S = 0.5
LONGER_AT_MOST = 0.5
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


class Nudges:
    """A Space now and then while the player only watches a battle: the battle reads it and
    does nothing with it, and the playback, which puts each key in no earlier than the
    session did, moves the rest of the session later by as much as it has fallen behind
    there. Without keys, a playback slower than the session (a busy machine's stalls) would
    come to the end screen late and wait there for its answer that much less."""

    def __init__(self, session):
        self.session = session
        self.last = time.monotonic()

    def __call__(self):
        if time.monotonic() - self.last >= NUDGE_SECONDS:
            self.session.keys.tap("space")
            self.last = time.monotonic()


def fight(session, timeout=90):
    """Aims at the lowest warhead and fires until the end screen shows; the shots fired."""
    cursor, shots = CURSOR_START, 0
    nudge = Nudges(session)
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        picture = session.picture()
        if on_end_screen(picture):
            return shots
        found = lowest_warhead(picture, cursor)
        if found is None:
            nudge()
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


def settled_picture(session, timeout=10):
    """The window's picture once two readings in a row agree: a screen that waits for a key
    and no longer changes, read whole."""
    last = [session.picture()]

    def settled():
        picture = session.picture()
        same, last[0] = picture == last[0], picture
        return same and picture
    return wait_for(settled, timeout, "the picture to settle", interval=0.02)


def wait_end_screen(session, timeout, what):
    """The end screen, whole: the window shows a picture only when the program waits, here for
    the screen's question. The battle before it is nudged."""
    nudge = Nudges(session)
    wait_for(lambda: on_end_screen(session.picture()) or nudge(), timeout, what, interval=0.05)
    return settled_picture(session)


def answer(session, key, answered, what):
    """Answers the end screen's question, shown whole as it is asked, and waits until
    `answered(the picture that asked it)`; returns that picture."""
    asked = settled_picture(session)
    # The player reads the screen a moment first: the window playing the session back shows
    # it as long, long enough to be seen there.
    time.sleep(READ_SECONDS)
    session.keys.tap(key)
    wait_for(lambda: answered(asked), 30, f"{what} after {key}", interval=0.02)
    return asked


def play_again(session, model):
    """Answers Y at the first game's end and goes on into the second battle; returns the picture
    that the last Y answered. After a win the screen asks a second question, whether to change
    the counter-missile power: Y, and the briefing asks for it again."""
    asked = answer(session, "y", lambda asked: session.picture() != asked, "an answer")
    if on_end_screen(session.picture()):
        asked = answer(session, "y", lambda _: not on_end_screen(session.picture()),
                       "the briefing")
        session.wait_for_picture(model.briefing, 30, "the briefing after a win")
        session.keys.type_text(BLAST_POWER)
        session.wait_for_picture(model.controls, 10, "the controls page after a win")
        session.keys.type_text(" ")
    return asked


def program_length_s(log):
    """A run's length by the program's clock, from the deadline of its first timed wait (the
    title's first phase, the same moment of every run) to the last thing it logged."""
    check(log.waits, "no timed wait in the frame log")
    return (log.last_ns() - log.waits[0][0]) / 1e9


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
            first_end = play_again(session, model)
            wait_for(lambda: in_battle(session.picture()), 10, "the second battle",
                     interval=0.05)
            wait_end_screen(session, 90, "the second game's end screen")
            say("answer n")
            second_end = answer(session, "n", lambda _: session.game.proc.poll() is not None,
                                "the end")
            status, _ = session.wait_end(time.monotonic_ns(), timeout=10)
            check(status == 0, f"the recorded session ended with status {status}")
            session_length = program_length_s(session.frame_log())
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
            wait_for(lambda: session.game.title() == "KORVALEN - paused", 5, "the pause")
            wait_for(lambda: model.glyphs.message_shows(session.picture(), 1, "PAUSED"), 5,
                     "PAUSED under PLAYBACK")
            held = session.scene()
            holds(lambda: session.scene() == held, PAUSE_SECONDS,
                  "the playback moved while paused")
            session.keys.tap("Pause")
            say("the first end screen, played in the window")
            # Looked for as often as the session looked for them, so that the playback meets
            # the same load as the session did.
            wait_for(lambda: in_outside_messages(session.picture(), first_model), 90,
                     "the first end screen played back", interval=0.05)
            session.keys.send(["n", "Escape"], rate=10)
            say("the second end screen, played in the window")
            wait_for(lambda: in_outside_messages(session.picture(), second_model), 90,
                     "the second end screen played back", interval=0.05)
            status, _ = session.wait_end(time.monotonic_ns(), timeout=15)
            check(status == 0, f"the playback ended with status {status}")
            errors = [line for line in session.stderr().splitlines()
                      if line.startswith("korvalen:") and "sound is off" not in line]
            check(not errors, f"the playback's errors: {errors}")
            played_length = program_length_s(session.frame_log())
        figures["session_program_seconds"] = round(session_length, 2)
        figures["played_program_seconds"] = round(played_length, 2)
        # At the original pace: as long as the session by the program's clock, on which the
        # pause took no time, or longer by as much as it fell behind.
        check(session_length - SHORTER_AT_MOST_S <= played_length
              <= session_length * (1 + LONGER_AT_MOST),
              f"the playback took {played_length:.2f} s for a session of {session_length:.2f} s "
              "(by the program's clock)")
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
