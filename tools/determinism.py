#!/usr/bin/env python3
"""Shows that the same script gives the same bytes whatever builds the game: the screens (.pgm
and .png), the state JSON and the sound CSV of a set of scripted runs (the title and menu, the
briefing, a battle with keys and shots, ground impacts and a defeat, a won game and its replay)
from the g++ and the clang builds at -O0 and at -O2, and from five runs in a row of one of them.

    scripts/determinism                   builds build/det-{gcc,clang}-{O0,O2} and compares
    scripts/determinism RUNNER RUNNER...  compares these korvalen-headless binaries instead
    scripts/determinism --pixels RUNNER...  the same, the PNG files by their decoded pixels (for
                                          runners whose PNG encoders differ, e.g. older builds)

The first runner is the reference; it also plays the won game (tools/harness/winning_player.py)
that the other runners replay. Every script writes its state every 100 main-loop iterations
and after every key wait, so a difference is reported with the first iteration at which any
field differs, and the field. Prints one line a runner and exits 1 on any difference.
"""

import json
import os
import shutil
import subprocess
import sys
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))

# Presets of CMakePresets.json, each built in build/<preset>.
PRESETS = ["det-gcc-O0", "det-gcc-O2", "det-clang-O0", "det-clang-O2"]
RUNS_IN_A_ROW = 5
CHECKPOINT_ITERATIONS = 100


def build_runners():
    runners = []
    for preset in PRESETS:
        build = os.path.join(ROOT, "build", preset)
        subprocess.run(["cmake", "--preset", preset], cwd=ROOT, check=True,
                       stdout=subprocess.DEVNULL)
        subprocess.run(["cmake", "--build", build, "--target", "korvalen-headless"], check=True,
                       stdout=subprocess.DEVNULL)
        runners.append(os.path.join(build, "korvalen-headless"))
    return runners


def with_checkpoints(lines):
    """The script with a `state` after every key wait and every 100 iterations, and the
    pictures, state and sound where it says OUTPUTS (at its end if it does not)."""
    out = []
    count = 0
    iterations = 0
    next_checkpoint = CHECKPOINT_ITERATIONS
    outputs = ["screen end.pgm", "screen end.png", "state end.json", "sound sound.csv"]
    if "OUTPUTS" not in lines:
        lines = lines + ["OUTPUTS"]

    def checkpoint():
        nonlocal count
        count += 1
        out.append("state c%04d.json" % count)

    for line in lines:
        if line == "OUTPUTS":
            out += outputs
            continue
        out.append(line)
        if line == "input":
            checkpoint()
        elif line.startswith("iterations "):
            iterations += int(line.split()[1])
            if iterations >= next_checkpoint:
                checkpoint()
                next_checkpoint = (iterations // CHECKPOINT_ITERATIONS + 1) * CHECKPOINT_ITERATIONS
    return out


def scripts(k, winning_plan):
    to_briefing = ["input", "type 3", "key Enter", "input"]
    # Keys faster than the battle reads them, and more than the buffer holds.
    storm = ["type " + "HPMK" * 8, "iterations 1", "key Esc", "iterations 30"]
    shots = []
    for i in range(8):
        shots += ["key Left", "iterations 3", "key Down" if i % 2 else "key Up", "iterations 3",
                  "key Esc", "iterations 12", "key Right", "iterations 2", "key Right",
                  "iterations 40"]
    return {
        "menu": ["seconds 0.75", "screen title.pgm", "screen title.png", "input",
                 "type 12x", "key Enter", "type 3", "key Backspace", "type 4"],
        "briefing": to_briefing + ["seconds 0.25", "screen story.png", "key 2", "key 5",
                                   "input", "seconds 0.25", "screen controls.png", "key Space",
                                   "iterations 0"],
        "battle": k.to_battle(15, 9) + storm + shots + ["iterations 300"],
        # The first missile strikes the ground after 160 moves; the end is a defeat, then one
        # more game, lost too, and N ends the program.
        "impacts_and_defeat": k.to_battle(0, 9) + ["iterations 165", "screen impact.pgm",
                                                   "iterations 2000", "input",
                                                   "screen defeat.png", "key Y",
                                                   "iterations 2000", "input", "OUTPUTS",
                                                   "key N", "input"],
        "victory": winning_plan + ["screen victory.png", "key Y", "input", "key Y", "input",
                                   "key 7", "input", "key Space", "iterations 300"],
    }


def run(runner, lines):
    """Runs the script in a fresh directory; returns {file name: bytes} and the exit status."""
    directory = os.path.join(ROOT, "build", "det-runs", "run-%d" % time.monotonic_ns())
    os.makedirs(directory)
    try:
        with open(os.path.join(directory, "script.txt"), "w", encoding="utf-8") as f:
            f.write("\n".join(lines) + "\n")
        completed = subprocess.run([runner, "script.txt"], cwd=directory, capture_output=True,
                                   timeout=600)
        files = {}
        for name in sorted(os.listdir(directory)):
            with open(os.path.join(directory, name), "rb") as f:
                files[name] = f.read()
        # The console's text as lines, whichever way the system ends them (Windows: CR LF).
        files["(runner output)"] = (completed.stdout + completed.stderr).replace(b"\r\n", b"\n")
        return files, completed.returncode
    finally:
        shutil.rmtree(directory)


def flatten(value, path=""):
    if isinstance(value, dict):
        for key in value:
            yield from flatten(value[key], "%s.%s" % (path, key) if path else key)
    elif isinstance(value, list):
        for i, item in enumerate(value):
            yield from flatten(item, "%s[%d]" % (path, i))
    else:
        yield path, value


def first_difference(reference, other, png_by_pixels=False):
    """Where `other` first differs from `reference`, in words; None when they are the same.
    With `png_by_pixels`, PNG files that decode to the same size and pixels are the same."""
    names = sorted(set(reference) | set(other))
    missing = [n for n in names if (n in reference) != (n in other)]
    if missing:
        return "file %s is written by only one of them" % missing[0]
    # The checkpoints in order, then the end state, give the first iteration that differs.
    states = [n for n in names if n.endswith(".json")]
    states.sort(key=lambda n: (n == "end.json", n))
    for name in states:
        if reference[name] == other[name]:
            continue
        a, b = json.loads(reference[name]), json.loads(other[name])
        fields_a, fields_b = dict(flatten(a)), dict(flatten(b))
        for field in list(fields_a) + [f for f in fields_b if f not in fields_a]:
            if fields_a.get(field) != fields_b.get(field):
                return "%s (iteration %s): field %s is %r, not %r" % (
                    name, a.get("iteration"), field, fields_b.get(field), fields_a.get(field))
        return "%s: the same fields written differently" % name
    for name in names:
        if reference[name] == other[name]:
            continue
        data_a, data_b = reference[name], other[name]
        if png_by_pixels and name.endswith(".png"):
            from harness import runner as k
            if k.read_png(data_a) == k.read_png(data_b):
                continue
            return "%s: other pixels" % name
        if name.endswith(".csv") or name == "(runner output)":
            lines_a, lines_b = data_a.splitlines(), data_b.splitlines()
            for i in range(max(len(lines_a), len(lines_b))):
                line_a = lines_a[i] if i < len(lines_a) else b"(none)"
                line_b = lines_b[i] if i < len(lines_b) else b"(none)"
                if line_a != line_b:
                    return "%s line %d: %r, not %r" % (name, i + 1, line_b, line_a)
        offset = next((i for i, (x, y) in enumerate(zip(data_a, data_b)) if x != y),
                      min(len(data_a), len(data_b)))
        return "%s: first differing byte at offset %d" % (name, offset)
    return None


def main():
    arguments = sys.argv[1:]
    png_by_pixels = "--pixels" in arguments
    runners = [os.path.abspath(r) for r in arguments if r != "--pixels"] or build_runners()
    os.environ["KORVALEN_HEADLESS"] = runners[0]
    from harness import runner as k  # reads KORVALEN_HEADLESS when imported
    from harness import winning_player

    started = time.monotonic()
    plan = winning_player.play()
    runs = {name: with_checkpoints(lines) for name, lines in scripts(k, plan.lines).items()}
    reference = {}
    failed = False
    for name, lines in runs.items():
        reference[name], status = run(runners[0], lines)
        if status != 0:
            print("%s: the reference run ended with status %d" % (name, status))
            failed = True

    checks = [(runners[0], "run %d in a row" % i) for i in range(2, RUNS_IN_A_ROW + 1)]
    checks += [(r, os.path.relpath(r, ROOT)) for r in runners[1:]]
    files = sum(len(f) for f in reference.values())
    print("reference: %s, %d scripts, %d files" % (os.path.relpath(runners[0], ROOT), len(runs),
                                                   files))
    for runner, label in checks:
        differences = []
        for name, lines in runs.items():
            got, _ = run(runner, lines)
            where = first_difference(reference[name], got, png_by_pixels)
            if where:
                differences.append("%s: %s" % (name, where))
        if differences:
            failed = True
            print("%s: DIFFERS" % label)
            for d in differences:
                print("    " + d)
        else:
            print("%s: the same %s" % (label, "bytes, PNG pixels" if png_by_pixels else "bytes"))
    print("determinism: %s (%.1f s)" % ("FAILED" if failed else "passed",
                                        time.monotonic() - started))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
