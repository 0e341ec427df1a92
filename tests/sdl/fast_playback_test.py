#!/usr/bin/env python3
"""A recording played in the window with Tab held: four times as fast, to the same end.

The runner records a session (the title, the menu at enemy power 3, a battle with a few moves
and shots that runs to the defeat, the end screen left waiting), and plays it back for the
model: its end screen and state. Then `korvalen --play` plays it under Xvfb with Tab held from
the first picture on, and arrows, Esc and N typed at it. The window shows PLAYBACK x4; it
reaches the runner's very end screen while Tab is held and ends by itself with status 0 (a
program that had gone otherwise would have stopped fitting the recording), its frame log
holding as many main-loop iterations as the runner's playback made; and the frame log shows
that the program's clock ran four times as fast as real time while Tab was held: from Tab on,
the program did its whole battle's time in about a quarter of it.

Usage: fast_playback_test.py --korvalen PATH --headless PATH [--json FILE]
"""

import argparse
import os
import sys
import tempfile
import time

sys.dont_write_bytecode = True

from harness import model_pictures
from harness.game_states import Session
from harness.model_pictures import in_outside_messages
from harness.x_session import check, private_display, run_check, wait_for

SPEED = 4
# The session: the title, the menu, the briefing, a battle to the defeat, and the end screen
# waiting this long (s) before the recording ends.
END_SCREEN_S = 20
SESSION = """input
type 3
key Enter
input
key 5
input
key Space
iterations 0
seconds 2
key Left
seconds 0.5
key Esc
seconds 3
key Right
key Right
seconds 0.3
key Esc
input
"""
# The least the program's clock may have run ahead of real time while Tab was held: 4 times,
# less what the test's own look at the window may lag on a loaded machine.
LEAST_SPEED = 2.0


def body(args, figures):
    tmp = tempfile.TemporaryDirectory(prefix="korvalen-fast-")
    recording = os.path.join(tmp.name, "session.txt")
    model_pictures.run_headless(args.headless,
                                [f"record {recording}", *SESSION.splitlines(),
                                 f"seconds {END_SCREEN_S}"])
    with open(recording) as f:
        lines = f.read().splitlines()
    check(lines[-1].startswith("end "), f"the recording's end: {lines[-1]}")
    session_s = float(lines[-1].split()[2])
    out = model_pictures.run_headless(
        args.headless, [f"play {recording}", *model_pictures.blink_commands("end"), "state end"])
    end_model = model_pictures.variants(out, "end")
    iterations = out["end"]["iteration"]
    check(out["end"]["waiting"], "the runner's playback ends at the end screen's question")
    glyphs = model_pictures.GlyphReader(args.headless, "ABCDEKLPxY4")

    with private_display() as xvfb, Session(args.korvalen, xvfb, args=["--play", recording]) \
            as session:
        session.focus()
        session.keys.hold("Tab")
        try:
            wait_for(lambda: glyphs.message_shows(session.picture(), 0, "PLAYBACK x4"), 10,
                     "PLAYBACK x4 over the picture", interval=0.02)
            # The player's keys are not the recording's, fast or not: Esc would fire, an arrow
            # move the cursor, N end the program at the end screen.
            session.keys.send(["Left", "Escape", "Up", "Escape", "n"], rate=10)

            def at_end():
                picture = session.picture()
                return (in_outside_messages(picture, end_model) and
                        glyphs.message_shows(picture, 0, "PLAYBACK x4"))
            wait_for(at_end, 60, "the runner's end screen, played fast", interval=0.02)
            seen_ns = time.monotonic_ns()
            status, _ = session.wait_end(seen_ns, timeout=60)
        finally:
            session.keys.release("Tab")
        check(status == 0, f"the playback ended with status {status}: {session.stderr()}")
        errors = [line for line in session.stderr().splitlines()
                  if line.startswith("korvalen:") and "sound is off" not in line]
        check(not errors, f"the playback's errors: {errors}")
        log = session.frame_log()

    check(len(log.iterations) == iterations,
          f"{len(log.iterations)} main-loop iterations in the window, {iterations} in the runner")
    check(log.speeds and log.speeds[0][0] == SPEED, f"the clock's speeds: {log.speeds}")
    check(all(speed == SPEED for speed, _, _ in log.speeds),
          f"the clock went back to its own pace while Tab was held: {log.speeds}")
    _, fast_program_ns, fast_real_ns = log.speeds[0]
    # The battle's last iteration came before the end screen was seen.
    program_s = (log.iterations[-1] - fast_program_ns) / 1e9
    real_s = (seen_ns - fast_real_ns) / 1e9
    figures["session_s"] = round(session_s, 1)
    figures["program_s_while_fast"] = round(program_s, 2)
    figures["real_s_while_fast"] = round(real_s, 2)
    figures["speed"] = round(program_s / real_s, 2)
    check(LEAST_SPEED <= program_s / real_s <= SPEED * 1.001,
          f"{program_s:.2f} s of the program's time in {real_s:.2f} s with Tab held")
    print(f"figures: {figures}", file=sys.stderr)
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
