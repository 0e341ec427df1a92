#!/usr/bin/env python3
"""The window's reliability figures: runs the fault, key-storm and window-equals-model checks in
their long forms and prints their figures as rows of a Markdown table (figure | value).

Usage: window_figures.py [--build DIR] [--asan-build DIR] [--faults N] [--storm-seconds S]
                         [--workers N] [--seed N] [--keep DIR]

--build is a release build with korvalen, korvalen-headless and korvalen-fatal-probe (default
build/gcc); --asan-build a build with AddressSanitizer (default build/asan; skipped when it
has no korvalen), whose runs have the leak checker on. Progress goes to standard error, the
rows to standard output; the status is non-zero when a check failed (its rows say FAILED).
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
    rows = []
    summary = (figures or {}).get("summary", {})
    names = {"close": "window closed (WM_DELETE_WINDOW)", "sigint": "SIGINT", "sigterm": "SIGTERM"}
    for kind, name in names.items():
        s = summary.get(kind)
        if s is None:
            rows.append((f"{label}: exit after {name}", "FAILED (no result)"))
            continue
        rows.append((f"{label}: exit after {name}, slowest of {s['faults']} random moments",
                     f"{s['max_latency_ms']:.1f} ms (bound {bound_ms:.0f} ms), "
                     f"{s['nonzero_status']} non-zero statuses"))
    leaks = sum(s["leaks"] for s in summary.values())
    faults = sum(s["faults"] for s in summary.values())
    failures = (figures or {}).get("failures", [])
    rows.append((f"{label}: leak reports over {faults} faults", f"{leaks}"))
    if not passed:
        rows.append((f"{label}: faults", "FAILED: " + "; ".join(failures)[:300]))
    return rows


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", default=os.path.join(ROOT, "build", "gcc"))
    parser.add_argument("--asan-build", default=os.path.join(ROOT, "build", "asan"))
    parser.add_argument("--faults", type=int, default=60)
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
    for label, build in builds:
        passed, figures = run("faults_test.py",
                              ["--korvalen", build["korvalen"], "--headless", release["headless"],
                               "faults", "--count", str(args.faults), "--workers",
                               str(args.workers), "--seed", str(args.seed), "--bound-ms",
                               str(args.bound_ms)],
                              os.path.join(out, f"faults-{label}.json"))
        all_passed &= passed
        rows += fault_rows(label, passed, figures, args.bound_ms)

    passed, figures = run("faults_test.py", [*game, "no_audio"],
                          os.path.join(out, "no-audio.json"))
    all_passed &= passed
    for name, f in (figures or {}).items():
        rows.append((f"no audio ({name}): title, six phases",
                     f"{f['title_s']:.3f} s ({min(f['phases_s']):.3f} to "
                     f"{max(f['phases_s']):.3f} s a phase)"))
        rows.append((f"no audio ({name}): number input's beep pair",
                     f"{f['beep_pair_ticks']:.3f} clock ticks"))
    if not passed:
        rows.append(("no audio", "FAILED"))

    for label, build in builds:
        passed, figures = run("faults_test.py",
                              ["--probe", build["probe"], "--headless", release["headless"],
                               "fatal"], os.path.join(out, f"fatal-{label}.json"))
        all_passed &= passed
        if passed:
            f = figures["key"]
            rows.append((f"{label}: fatal error report",
                         f"window \"{f['window'][0]} {f['window'][1]}\", standard error the "
                         f"same, status {f['status']} after a key and after the close button"))
        else:
            rows.append((f"{label}: fatal error report", "FAILED"))

    passed, figures = run("key_storm.py",
                          [*game, "--seconds", str(args.storm_seconds), "--bound-ms",
                           str(args.bound_ms)], os.path.join(out, "key-storm.json"))
    all_passed &= passed
    for r in figures or []:
        value = (f"{r['keys_per_second']:.0f} keys/s for {r['keys_sent'] / r['keys_per_second']:.0f}"
                 f" s, buffer at most {r['max_buffer']} keys, exit {r['exit_ms']:.1f} ms after "
                 f"the close")
        if "iterations_per_second" in r:
            value += (f", {r['iterations_per_second']:.2f} iterations/s, worst lateness "
                      f"{r['worst_lateness_ms']:.1f} ms")
        if r.get("title_s"):
            value += f", title {r['title_s']:.3f} s"
        rows.append((f"key storm: {r['screen']}", value))
    if not passed:
        rows.append(("key storm", "FAILED"))

    passed, figures = run("window_equals_model.py", game,
                          os.path.join(out, "window-equals-model.json"))
    all_passed &= passed
    if passed:
        pages = ", ".join(f"{name} {f.get('seen', len(f.get('phases_seen', [])))}"
                          for name, f in figures.items())
        rows.append(("window equals model (title both palettes, menu with text, briefing, "
                     "controls, battle)", f"equal, pixel for pixel; pictures seen: {pages}"))
    else:
        rows.append(("window equals model", "FAILED"))

    for figure, value in rows:
        print(f"| {figure} | {value} |")
    return 0 if all_passed else 1


if __name__ == "__main__":
    sys.exit(main())
