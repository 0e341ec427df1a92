#!/usr/bin/env python3
"""A thousand keys a second into korvalen's real window, on every screen.

Usage: key_storm.py --korvalen PATH --headless PATH [--seconds S] [--screens A,B]
                    [--rate N] [--bound-ms MS] [--json FILE]

For each screen a fresh run is brought there and keys are sent through the X test extension at
a steady rate for S seconds (default 3; 30 for the long runs), keys that keep the program on
that screen:
  title     digits and letters from the first picture on, through the title into the main menu
            (the title reads no key: they wait in the buffer for the number input)
  menu      digits and letters: the line fills, then every key beeps in the foreground
  briefing  keys that choose no power: 0 1 2, letters, arrows, Enter, Esc, Space
  controls  Shift and Ctrl alone, which give the program no key (any key would end the page)
  battle    the arrows and Esc (enemy power 20: no missile lands meanwhile)
  defeat    every key but Y and N
While the storm goes on, the window is closed: the program must end within the bound, with
status 0. The frame log gives the keyboard buffer's largest fill (at most 15), the title's
phases (each kept its length), and in the battle the iterations a second (never above 60, each
at or after its frame's deadline, and on all through the storm) and their worst lateness: the
figures that window_figures.py prints from the long runs.
"""

import argparse
import sys
import time

sys.dont_write_bytecode = True

from harness import game_states
from harness.game_states import BUFFER_CAPACITY, Model, Session, reach
from harness.x_session import check, private_display, run_check
from harness.xtest_keys import Storm

LETTERS = list("abcdefghijklmnopqrstuvwxyz")
DIGITS = list("0123456789")
ARROWS = ["Up", "Down", "Left", "Right"]

STORM_KEYS = {
    "title": DIGITS + LETTERS,
    "menu": DIGITS + LETTERS,
    "briefing": ["0", "1", "2", *LETTERS, *ARROWS, "Return", "Escape", "space"],
    "controls": ["Shift_L", "Shift_R", "Control_L", "Control_R"],
    "battle": ARROWS + ["Escape"],
    "defeat": [*DIGITS, *(c for c in LETTERS if c not in "yn"), *ARROWS, "Return", "Escape",
               "space"],
}
SCREENS = tuple(STORM_KEYS)
BATTLE_ENEMY_POWER = "20"
# The battle's pace: never above 60 iterations a second (paced by the clock). How far below it
# a storm takes the battle depends on the machine (a sanitizer build on a loaded one does half
# of them): a figure, not a check. That it goes on all through the storm is checked: no two
# iterations further apart than this.
HIGHEST_BATTLE_RATE = 60.5
LONGEST_BATTLE_GAP_S = 0.5


def storm_screen(args, model, xvfb, screen):
    with Session(args.korvalen, xvfb) as session:
        return storm_run(args, model, session, screen)


def storm_run(args, model, session, screen):
    if screen == "title":
        session.focus()
    reach(session, model, screen,
          enemy_power=BATTLE_ENEMY_POWER if screen == "battle" else None)
    stay = model.briefing if screen == "briefing" else \
        model.controls if screen == "controls" else \
        model.defeat if screen == "defeat" else None
    seconds = max(args.seconds, 4.0) if screen == "title" else args.seconds
    storm = Storm(session.xvfb.display, STORM_KEYS[screen], rate=args.rate, seconds=seconds + 5,
                  seed=len(screen)).start()
    try:
        time.sleep(seconds)
        if stay is not None:
            check(session.picture() in stay, f"{screen}: the storm took the program off it")
        check(storm.running(), f"{screen}: the storm ended early")
        at = session.fault("close")
        status, latency_ms = session.wait_end(at)
    finally:
        sent, _, rate = storm.stop()
    log = session.frame_log()
    leaks, reports = game_states.sanitizer_reports(session.stderr())
    result = {"screen": screen, "status": status, "exit_ms": round(latency_ms, 2),
              "keys_sent": sent, "keys_per_second": round(rate, 1),
              "max_buffer": log.max_keys(storm.started_ns, at), "leaks": leaks,
              "reports": reports}
    if screen == "title":
        title = log.title_length_ns()
        result["title_s"] = round(title / 1e9, 4) if title else None
    if screen == "battle":
        lo = storm.started_ns + 500_000_000
        result["iterations_per_second"], result["span_s"] = (
            round(v, 3) for v in log.iteration_rate(lo, at))
        result["worst_lateness_ms"] = round(log.worst_lateness_ns(lo, at) / 1e6, 3)
        result["earliest_ms"] = round(min(log.lateness_ns(lo, at), default=0) / 1e6, 3)
        result["longest_gap_ms"] = round(log.longest_gap_ns(lo, at) / 1e6, 3)
    print(" ".join(f"{k}={v}" for k, v in result.items()), flush=True)

    check(status == 0, f"{screen}: exit status {status}")
    check(latency_ms <= args.bound_ms,
          f"{screen}: the program ended {latency_ms:.1f} ms after the window was closed")
    check(leaks == 0 and reports == 0, f"{screen}: {leaks} leaks, {reports} reports: "
                                       f"{session.stderr()}")
    check(result["max_buffer"] <= BUFFER_CAPACITY,
          f"{screen}: {result['max_buffer']} keys in the buffer")
    if screen != "controls":
        check(result["max_buffer"] >= 1, f"{screen}: no key reached the buffer")
    if screen == "title":
        phases = [round(p / 1e9, 3) for p in log.title_phase_lengths_ns()]
        check(log.title_phases_kept(), f"title: phases {phases} s long under the storm")
    if screen == "battle":
        check(0 < result["iterations_per_second"] <= HIGHEST_BATTLE_RATE,
              f"battle: {result['iterations_per_second']} iterations a second")
        check(result["earliest_ms"] >= 0,
              f"battle: an iteration {-result['earliest_ms']} ms before its frame's deadline")
        check(result["longest_gap_ms"] <= LONGEST_BATTLE_GAP_S * 1000,
              f"battle: {result['longest_gap_ms']} ms without an iteration under the storm")
    return result


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--korvalen", required=True)
    parser.add_argument("--headless", required=True)
    parser.add_argument("--seconds", type=float, default=3.0)
    parser.add_argument("--rate", type=float, default=1000.0)
    parser.add_argument("--screens", default=",".join(SCREENS))
    parser.add_argument("--bound-ms", type=float, default=1000.0)
    parser.add_argument("--json")
    args = parser.parse_args()
    return run_check(lambda results: storm_screens(args, results), args.json, [])


def storm_screens(args, results):
    model = Model(args.headless)
    with private_display() as xvfb:
        for screen in args.screens.split(","):
            check(screen in STORM_KEYS, f"no screen {screen!r}")
            results.append(storm_screen(args, model, xvfb, screen))


if __name__ == "__main__":
    sys.exit(main())
