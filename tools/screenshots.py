#!/usr/bin/env python3
"""Makes the README's screenshots in docs/screenshots/: the title, the main menu, the briefing,
a battle with a blast and a split warhead falling, and the victory screen.

Each picture is taken by korvalen-headless at a fixed moment of a scripted run (the virtual
clock makes it the same picture every time), then scaled with ImageMagick to 1280 x 960, the
4:3 shape of the original monitor: nearest neighbour by whole multiples (4 across, 5 down),
then linear for the rest of the height, so that the pixels stay sharp.

    scripts/screenshots            builds korvalen-headless in build/screenshots first
    scripts/screenshots RUNNER     uses the korvalen-headless binary RUNNER
"""

import os
import shutil
import subprocess
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
OUTPUT = os.path.join(ROOT, "docs", "screenshots")


def build_runner():
    build = os.path.join(ROOT, "build", "screenshots")  # the preset's build directory
    subprocess.run(["cmake", "--preset", "screenshots"], cwd=ROOT, check=True,
                   stdout=subprocess.DEVNULL)
    subprocess.run(["cmake", "--build", build, "--target", "korvalen-headless"], check=True,
                   stdout=subprocess.DEVNULL)
    return os.path.join(build, "korvalen-headless")


def main():
    runner = os.path.abspath(sys.argv[1]) if len(sys.argv) > 1 else build_runner()
    os.environ["KORVALEN_HEADLESS"] = runner
    from harness import runner as k  # reads KORVALEN_HEADLESS when imported
    from harness import winning_player

    to_briefing = ["input", "type 3", "key Enter", "input"]
    plan = winning_player.play()
    moments = {
        # Half-way through the second phase of the flashing: palette 1 and the title.
        "title": ["seconds 0.75"],
        "menu": ["input", "type 3"],
        # The blinking title is in its shown half a quarter of a second later.
        "briefing": to_briefing + ["seconds 0.25"],
        "controls": to_briefing + ["key 5", "input", "seconds 0.25"],
        "battle": plan.blast_after_split,
        "victory": plan.lines,
    }
    os.makedirs(OUTPUT, exist_ok=True)
    for name, lines in moments.items():
        run = k.run_script(k.script(*lines, "screen %s.png" % name))
        if run.status != 0 or not os.path.exists(run.path(name + ".png")):
            sys.exit("korvalen-headless failed for %s: %s" % (name, run.stderr))
        target = os.path.join(OUTPUT, name + ".png")
        subprocess.run(["convert", run.path(name + ".png"), "-filter", "point", "-resize",
                        "400%x500%", "-filter", "triangle", "-resize", "1280x960!", "-strip",
                        target], check=True)
        shutil.rmtree(run.directory)
        print(os.path.relpath(target, ROOT))


if __name__ == "__main__":
    main()
