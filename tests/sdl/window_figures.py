#!/usr/bin/env python3
"""The window's reliability figures: runs the fault, key-storm and window-equals-model checks in
their long forms and prints their figures as rows of a Markdown table (figure | value).

Usage: window_figures.py [--build DIR] [--asan-build DIR] [--faults N] [--storm-seconds S]
                         [--bound-ms MS] [--workers N] [--seed N] [--keep DIR]

Defaults: 80 faults a build (20 of each kind), 30 s storms, exits within 200 ms.

--build is a release build with korvalen, korvalen-headless and korvalen-fatal-probe (default
build/gcc); --asan-build a build with AddressSanitizer (default build/asan; skipped when it
has no korvalen), whose runs have the leak checker on. Progress goes to standard error, the
rows ("window: ...") to standard output; the status is non-zero when a check failed (its rows
say FAILED).
"""

import argparse
import json
import os
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))


def programs(build):
    return {"korvalen": os.path.join(build, "korvalen"),
            "headless": os.path.join(build, "tools", "korvalen-headless"),
            "probe": os.path.join(build, "tests", "sdl", "korvalen-fatal-probe")}


def run(script, args, json_path):
    """Runs one of the checks; (passed, its figures or None)."""
    command = [sys.executable, os.path.join(HERE, script), *args, "--json", json_path]
    print(f"$ {' '.join(command)}", file=sys.stderr, flush=True)
    started = time.monotonic()
    result = subprocess.run(command, stdout=sys.stderr, stderr=sys.stderr,
                            env={**os.environ, "PYTHONDONTWRITEBYTECODE": "1"})
    print(f"  ({time.monotonic() - started:.0f} s)", file=sys.stderr, flush=True)
    figures = None
    if os.path.exists(json_path):
        with open(json_path) as f:
            figures = json.load(f)
    return result.returncode == 0, figures


def fault_rows(label, passed, figures, bound_ms):
    summary = (figures or {}).get("summary", {})
    names = {"close": "window closed", "destroy": "window destroyed", "sigint": "SIGINT",
             "sigterm": "SIGTERM"}
    parts = [f"{name} {summary[kind]['max_latency_ms']:.1f} ms" if kind in summary else
             f"{name} no result" for kind, name in names.items()]
    counts = sorted({s["faults"] for s in summary.values()})
    statuses = sum(s["nonzero_status"] for s in summary.values())
    value = (f"slowest exit: {', '.join(parts)} (each over {'/'.join(map(str, counts))} random "
             f"moments of the title, menu, briefing's two waits, battle, ground impact, defeat "
             f"screen and foreground tone; bound {bound_ms:.0f} ms); "
             f"{'every status 0' if statuses == 0 else f'{statuses} non-zero statuses'}")
    if not passed:
        value = "FAILED: " + "; ".join((figures or {}).get("failures", ["no result"]))[:300]
    leaks = sum(s["leaks"] for s in summary.values())
    faults = sum(s["faults"] for s in summary.values())
    return [(f"window: fault exits, {label} build", value)], leaks, faults


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", default=os.path.join(ROOT, "build", "gcc"))
    parser.add_argument("--asan-build", default=os.path.join(ROOT, "build", "asan"))
    parser.add_argument("--faults", type=int, default=80)
    parser.add_argument("--storm-seconds", type=float, default=30.0)
    parser.add_argument("--bound-ms", type=float, default=200.0)
    parser.add_argument("--workers", type=int, default=4)
    parser.add_argument("--seed", type=int, default=int(time.time()) % 100000)
    parser.add_argument("--keep", help="a folder to keep the checks' JSON figures in")
    args = parser.parse_args()

    release = programs(args.build)
    asan = programs(args.asan_build)
    game = ["--korvalen", release["korvalen"], "--headless", release["headless"]]
    out = args.keep or tempfile.mkdtemp(prefix="korvalen-window-figures-")
    os.makedirs(out, exist_ok=True)
    rows = []
    all_passed = True

    builds = [("release", release)]
    if os.path.exists(asan["korvalen"]):
        builds.append(("ASan+LSan", asan))
    leak_counts = []
    for label, build in builds:
        passed, figures = run("faults_test.py",
                              ["--korvalen", build["korvalen"], "--headless", release["headless"],
                               "faults", "--count", str(args.faults), "--workers",
                               str(args.workers), "--seed", str(args.seed), "--bound-ms",
                               str(args.bound_ms)],
                              os.path.join(out, f"faults-{label}.json"))
        all_passed &= passed
        fault_row, leaks, faults = fault_rows(label, passed, figures, args.bound_ms)
        rows += fault_row
        if label != "release":
            leak_counts.append(f"{leaks} over {faults} faults of the {label} build")

    fatal = []
    for label, build in builds:
        passed, figures = run("faults_test.py",
                              ["--probe", build["probe"], "--headless", release["headless"],
                               "fatal"], os.path.join(out, f"fatal-{label}.json"))
        all_passed &= passed
        fatal.append((label, passed, figures))
        if label != "release" and passed:
            leak_counts.append("0 in its fatal error runs")
    if leak_counts:
        rows.append(("window: leak reports (leak checker on, only libdbus suppressed)",
                     "; ".join(leak_counts)))

    passed, figures = run("faults_test.py", [*game, "no_audio"],
                          os.path.join(out, "no-audio.json"))
    all_passed &= passed
    parts = [f"{name}: \"{f['message'].split(': ', 1)[1]}\" once, title {f['title_s']:.3f} s "
             f"(phases {min(f['phases_s']):.3f} to {max(f['phases_s']):.3f} s), beep pair "
             f"{f['beep_pair_ticks']:.3f} ticks" for name, f in (figures or {}).items()]
    rows.append(("window: sound off, wait lengths",
                 "; ".join(parts) if passed else "FAILED"))

    values = []
    for label, passed, figures in fatal:
        if passed:
            f = figures["key"]
            values.append(f"{label}: window and standard error \"{f['window'][0]} "
                          f"{f['window'][1]}\", held until a key or the close button, status "
                          f"{f['status']}")
        else:
            values.append(f"{label}: FAILED")
    rows.append(("window: fatal error report", "; ".join(values)))

    passed, figures = run("key_storm.py",
                          [*game, "--seconds", str(args.storm_seconds), "--bound-ms",
                           str(args.bound_ms)], os.path.join(out, "key-storm.json"))
    all_passed &= passed
    storms = {r["screen"]: r for r in figures or []}
    if passed:
        battle, title = storms["battle"], storms["title"]
        rows.append(("window: key storm in a battle",
                     f"{battle['keys_per_second']:.0f} keys/s for {args.storm_seconds:.0f} s: "
                     f"{battle['iterations_per_second']:.2f} iterations/s, worst lateness "
                     f"{battle['worst_lateness_ms']:.1f} ms"))
        rows.append(("window: key storms, keyboard buffer",
                     "largest fill " + ", ".join(f"{k} {r['max_buffer']}"
                                                 for k, r in storms.items()) +
                     " keys (capacity 15; the controls page got Shift and Ctrl only)"))
        rows.append(("window: key storms, closing",
                     f"slowest exit {max(r['exit_ms'] for r in storms.values()):.1f} ms after "
                     f"the close during the storm; title {title['title_s']:.3f} s under it"))
    else:
        rows.append(("window: key storms", "FAILED"))

    passed, figures = run("window_equals_model.py", game,
                          os.path.join(out, "window-equals-model.json"))
    all_passed &= passed
    if passed:
        seen = ", ".join(f"{name} {f.get('seen', len(f.get('phases_seen', [])))}"
                         for name, f in figures.items())
        rows.append(("window: window equals model",
                     f"equal pixel for pixel on the title in both palettes, the menu empty and "
                     f"with text, the briefing's first page, the controls page and a battle's "
                     f"first frames (pictures seen: {seen})"))
    else:
        rows.append(("window: window equals model", "FAILED"))

    for figure, value in rows:
        print(f"| {figure} | {value} |")
    return 0 if all_passed else 1


if __name__ == "__main__":
    sys.exit(main())
