#!/usr/bin/env python3
"""korvalen in its real window under faults: the window closed, the window destroyed by another
client, SIGINT and SIGTERM at random moments of a run; no audio device; a fatal error.

Usage:
  faults_test.py --korvalen PATH --headless PATH faults [--states S,S] [--count N]
                 [--bound-ms MS] [--workers N] [--seed N] [--json FILE]
  faults_test.py --korvalen PATH --headless PATH no_audio [--json FILE]
  faults_test.py --probe PATH --headless PATH fatal [--json FILE]
  faults_test.py --probe PATH x11_filter

faults: N runs (default: one per state), the kinds of fault and the states taken in turn, each
run brought to its state (see game_states.py) and hit at a random moment within it: the program must end within
the bound (measured from the fault to the process's end) with status 0, with no sanitizer or
leak report on standard error (the leak checker is on in sanitizer builds; reports from inside
the graphics and system libraries are suppressed by name in lsan_suppressions.txt), and the
frame log must show that the moment fell in the state meant (a miss is run again).

no_audio: with no audio subsystem and with an audio device that cannot be opened, the game says
"sound is off" once and every wait keeps its length: the title's six phases of 0.5 s, and the
number input's beep pair of two clock ticks.

fatal: korvalen-fatal-probe makes an illegal service call at its first key wait; the report is
read back from the window ("Illegal function call at address" and the place) and from standard
error, the window holds it until a key (or the close button), and the status is 1.

x11_filter: korvalen-x11-filter-probe shows the X11 error filter's ways: the error of an event
sent to a window that is gone (what SDL's last wake-up meets when the window has just been
closed) is dropped; the errors of requests on the game's window after another client destroyed
it are dropped and the host told once; any other error still ends the process with Xlib's
report.
"""

import argparse
import math
import os
import queue
import random
import subprocess
import sys
import tempfile
import threading
import time

sys.dont_write_bytecode = True

from harness import game_states
from harness.game_states import ACTIVITY, LINGER, STATES, Model, Session, reach
from harness.model_pictures import GlyphReader
from harness.sound_analysis import median
from harness.x_session import TestFailure, check, holds, private_display, run_check, wait_for

KINDS = ("close", "sigint", "sigterm", "destroy")
TICK_S = 32 / 582.6
ATTEMPTS = 3


def plan_faults(states, count, rng):
    """(kind, state, delay) for each fault: the kinds taken in turn, so that even a short run has
    every kind it has room for, and the states in turn, shifted by one after each stretch in
    which the pairings would repeat, so that every pairing comes up in len(states) * len(KINDS)
    faults."""
    stretch = math.lcm(len(states), len(KINDS))
    jobs = []
    for i in range(count):
        state = states[(i + i // stretch) % len(states)]
        jobs.append((KINDS[i % len(KINDS)], state, rng.uniform(0.0, LINGER[state])))
    return jobs


def run_fault(korvalen, xvfb, model, kind, state, delay):
    """One run hit by one fault; a dict of what was seen."""
    with Session(korvalen, xvfb) as session:
        reach(session, model, state)
        time.sleep(delay)  # a moment drawn at random within the state, not a wait for one
        at = session.fault(kind)
        status, latency_ms = session.wait_end(at)
        stderr = session.stderr()
        leaks, reports = game_states.sanitizer_reports(stderr)
        return {"kind": kind, "state": state, "delay": round(delay, 3), "status": status,
                "latency_ms": round(latency_ms, 2), "leaks": leaks, "reports": reports,
                "activity": session.frame_log().activity_at(at),
                "stderr": stderr if leaks or reports else ""}


def scenario_faults(args, figures):
    states = args.states.split(",") if args.states else list(STATES)
    for state in states:
        check(state in STATES, f"no state {state!r}")
    rng = random.Random(args.seed)
    jobs = plan_faults(states, args.count or len(states), rng)
    print(f"{len(jobs)} faults, seed {args.seed}, {args.workers} at a time", flush=True)
    model = Model(args.headless)

    todo = queue.Queue()
    for job in jobs:
        todo.put((job, 1))
    results, failures = [], []
    lock = threading.Lock()

    def worker():
        with private_display() as xvfb:
            while True:
                try:
                    (kind, state, delay), attempt = todo.get_nowait()
                except queue.Empty:
                    return
                try:
                    r = run_fault(args.korvalen, xvfb, model, kind, state, delay)
                except TestFailure as failure:
                    with lock:
                        failures.append(f"{kind} in {state}: {failure}")
                    continue
                missed = r["activity"] != ACTIVITY[state]
                with lock:
                    print(f"{kind:8} {state:9} +{delay:5.3f} s: status {r['status']}, "
                          f"{r['latency_ms']:7.2f} ms, leaks {r['leaks']}, "
                          f"reports {r['reports']}, {r['activity']}"
                          f"{' (missed, again)' if missed else ''}", flush=True)
                    if r["stderr"]:
                        print(r["stderr"], flush=True)
                if missed:
                    if attempt < ATTEMPTS:
                        todo.put(((kind, state, rng.uniform(0.0, LINGER[state])), attempt + 1))
                    else:
                        with lock:
                            failures.append(f"{kind} in {state}: the moment fell {ATTEMPTS} "
                                            f"times outside it ({r['activity']})")
                    continue
                with lock:
                    results.append(r)

    threads = [threading.Thread(target=worker) for _ in range(args.workers)]
    for t in threads:
        t.start()
    for t in threads:
        t.join()

    for r in results:
        where = f"{r['kind']} in {r['state']} (+{r['delay']} s)"
        if r["status"] != 0:
            failures.append(f"{where}: exit status {r['status']}")
        if r["latency_ms"] > args.bound_ms:
            failures.append(f"{where}: ended {r['latency_ms']:.1f} ms after the fault")
        if r["leaks"] or r["reports"]:
            failures.append(f"{where}: {r['leaks']} leaks, {r['reports']} sanitizer reports")

    summary = {}
    for kind in KINDS:
        mine = [r for r in results if r["kind"] == kind]
        if mine:
            summary[kind] = {"faults": len(mine),
                             "max_latency_ms": max(r["latency_ms"] for r in mine),
                             "leaks": sum(r["leaks"] for r in mine),
                             "nonzero_status": sum(r["status"] != 0 for r in mine)}
            print(f"{kind}: {len(mine)} faults, slowest exit {summary[kind]['max_latency_ms']:.1f}"
                  f" ms, {summary[kind]['leaks']} leaks, "
                  f"{summary[kind]['nonzero_status']} non-zero statuses")
    figures.update(summary=summary, faults=results, failures=failures)
    check(not failures, "; ".join(failures))


def beep_pair_ticks(log, after_ns, pairs):
    """The number input's beeps in the frame log: a foreground tone's call waits until the tone
    has started, and each starts when the one before has ended, so the waits end a tick apart.
    The length of one pair, in ticks."""
    waits = sorted((w for w in log.waits if w[1] > after_ns), key=lambda w: w[1])
    # A tone's wait asks for up to a tick; one that wakes a little early waits again at once
    # for what is left, which belongs to the same tone.
    tones = []
    for deadline, returned in waits:
        if tones and deadline - tones[-1] < 0.5 * TICK_S * 1e9:
            tones[-1] = returned
        else:
            tones.append(returned)
    check(len(tones) == 2 * pairs,
          f"{len(tones)} tone waits for {pairs} beep pairs, wanted {2 * pairs}")
    # The typical time from one tone's start to the next: a stall of the machine makes one
    # wait end late and the next early, and moves no median.
    return 2 * median([b - a for a, b in zip(tones, tones[1:])]) / 1e9 / TICK_S


def scenario_no_audio(args, figures):
    model = Model(args.headless)
    # The disk driver's file below a regular file: nobody can create it, root included.
    with private_display() as xvfb, tempfile.NamedTemporaryFile(prefix="korvalen-") as plain:
        for name, driver, env in (
                ("no audio subsystem", "none", {}),
                ("audio device cannot be opened", "disk",
                 {"SDL_DISKAUDIOFILE": os.path.join(plain.name, "audio.f32")})):
            with Session(args.korvalen, xvfb, audio_driver=driver, extra_env=env) as session:
                figures[name] = no_audio_run(session, model, name)


def no_audio_run(session, model, name):
    # The title runs on its own; then the menu's number input, typed full and on.
    looks_like_title = game_states.looks_like_title
    wait_for(lambda: looks_like_title(session.picture()), 20, "the title", interval=0.05)
    wait_for(lambda: not looks_like_title(session.picture()), 20, "the end of the title",
             interval=0.05)
    session.focus()
    game_states.fill_number_line(session, model)
    typed_ns = time.monotonic_ns()
    pairs = 8
    session.keys.type_text(game_states.DIGITS[:pairs], rate=1000)
    # A Backspace after them shows once the program has taken it: after the last beep pair's
    # second tone has begun, so that every tone's wait is over.
    session.keys.tap("BackSpace")
    wait_for(lambda: len(game_states.typed_on_menu(session, model)) < game_states.LINE_LENGTH,
             pairs * 2 * TICK_S + 20, "the Backspace after the beeps", interval=0.02)
    check(session.game.proc.poll() is None,
          f"{name}: the program ended before the window was closed, status "
          f"{session.game.proc.poll()}; standard error {session.stderr()!r}")
    status, _ = session.wait_end(session.fault("close"))
    log = session.frame_log()
    lines = [line for line in session.stderr().splitlines() if line]
    check(status == 0, f"{name}: exit status {status}; standard error {lines!r}")
    check(len(lines) == 1 and lines[0].startswith("korvalen: sound is off (") and
          lines[0].endswith(")"), f"{name}: standard error {lines!r}")
    phases = [p / 1e9 for p in log.title_phase_lengths_ns()]
    title = log.title_length_ns() / 1e9
    pair = beep_pair_ticks(log, typed_ns, pairs)
    print(f"{name}: {lines[0]!r}; title {title:.3f} s in phases "
          f"{', '.join(f'{p:.3f}' for p in phases)}; beep pair {pair:.3f} ticks")
    check(log.title_phases_kept(), f"{name}: title phases {phases}")
    # The waits end when the program wakes after each start: a loaded machine adds its
    # wake-up lateness to a wait's end (not to the tones), a wait that does not keep its
    # length far more.
    check(abs(pair - 2.0) < 0.25, f"{name}: beep pair {pair:.3f} ticks")
    return {"message": lines[0], "title_s": round(title, 4),
            "phases_s": [round(p, 4) for p in phases], "beep_pair_ticks": round(pair, 4)}


def scenario_fatal(args, figures):
    reader = GlyphReader(args.headless, "Illegal function call at address 0123456789ABCDEF:")
    with private_display() as xvfb:
        for ending in ("key", "close"):
            with Session(args.probe, xvfb) as session:
                figures[ending] = fatal_run(session, reader, ending)


def fatal_run(session, reader, ending):
    # The report comes when the main menu first waits for a key, on the rows below it.
    def report_shown():
        picture = session.picture()
        rows = [reader.row_text(picture, r) for r in (13, 14)]
        return rows if rows[0].startswith("Illegal function call") else None
    rows = wait_for(report_shown, 30, "the fatal error report in the window", interval=0.05)
    line = next((x for x in session.stderr().splitlines() if "Illegal function call" in x), "")
    check(rows[0] == "Illegal function call at address".ljust(40),
          f"row 13 of the window: {rows[0]!r}")
    place = rows[1].strip()
    check(len(place) == 9 and place[4] == ":", f"row 14 of the window: {rows[1]!r}")
    check(line == f"korvalen: Illegal function call at address {place}",
          f"standard error: {line!r}, the window shows {place!r}")
    # Held until a key or the close button.
    holds(lambda: session.game.proc.poll() is None, 1.0, "the report was not held")
    if ending == "key":
        session.focus()
        session.keys.type_text(" ")
        at = time.monotonic_ns()
    else:
        at = session.fault("close")
    status, latency_ms = session.wait_end(at)
    leaks, reports = game_states.sanitizer_reports(session.stderr())
    print(f"ended by a {ending}: status {status} after {latency_ms:.1f} ms; "
          f"window: {rows[0].strip()!r} {place!r}; stderr: {line!r}")
    check(status == 1, f"exit status {status} after the report and a {ending}")
    check(leaks == 0 and reports == 0,
          f"{leaks} leaks, {reports} sanitizer reports: {session.stderr()}")
    return {"status": status, "window": [rows[0].strip(), place], "stderr": line}


def scenario_x11_filter(args, figures):
    with private_display() as xvfb:
        for mode, status, out in (("vanished", 0, "survived\n"),
                                  ("destroyed", 0, "told\nsurvived\n"), ("other", 1, "")):
            result = subprocess.run([args.probe, mode], env=xvfb.env(), capture_output=True,
                                    text=True, timeout=30)
            print(f"{mode}: status {result.returncode}, {result.stderr.splitlines()[:2]}")
            check(result.returncode == status and result.stdout == out,
                  f"{mode}: status {result.returncode}, output {result.stdout!r}, standard "
                  f"error {result.stderr!r}")
            check((mode == "other") == ("X Error of failed request" in result.stderr),
                  f"{mode}: standard error {result.stderr!r}")
            figures[mode] = result.returncode


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--korvalen")
    parser.add_argument("--headless")
    parser.add_argument("--probe")
    parser.add_argument("--states")
    parser.add_argument("--count", type=int, default=0)
    parser.add_argument("--bound-ms", type=float, default=1000.0)
    parser.add_argument("--workers", type=int, default=1)
    parser.add_argument("--seed", type=int, default=int(time.time()) % 100000)
    parser.add_argument("--json")
    parser.add_argument("scenario", choices=["faults", "no_audio", "fatal", "x11_filter"])
    args = parser.parse_args()
    scenario = {"faults": scenario_faults, "no_audio": scenario_no_audio,
                "fatal": scenario_fatal, "x11_filter": scenario_x11_filter}[args.scenario]
    return run_check(lambda figures: scenario(args, figures), args.json, {})


if __name__ == "__main__":
    sys.exit(main())
