#!/usr/bin/env python3
"""The window shows what the model drew: the picture that korvalen presents, read back from
screenshots (one sample at the centre of each model pixel), equals the picture that
korvalen-headless draws for the same keys, pixel for pixel before scaling, on the title in both
palettes, the main menu with typed text, the briefing's first page and the controls page in
each blink phase seen, and the first frame of a battle.

Usage: window_equals_model.py --korvalen PATH --headless PATH [--json FILE]
"""

import argparse
import sys
import time

sys.dont_write_bytecode = True

from harness import model_pictures
from harness.game_states import Session
from harness.model_pictures import count_differences, pixel
from harness.x_session import TestFailure, check, private_display, run_check, wait_for

TYPED = "12345"  # the enemy power: its first move is 12346 iterations (3.4 minutes) away
BATTLE_ITERATIONS = 60
# A screenshot may fall between the rectangles of one present; a few such are allowed, and
# every page must still be seen whole and exact.
TORN_ALLOWED = 2


class Pages:
    """The model's pictures of each page, with their blink variants."""

    def __init__(self, headless):
        commands = []
        for phase in range(6):
            commands += [f"seconds {0.25 if phase == 0 else 0.5}", f"screen title{phase}"]
        commands += ["input", *model_pictures.blink_commands("menu_empty"),
                     f"type {TYPED}", "input", *model_pictures.blink_commands("menu"),
                     "key Enter", "input", *model_pictures.blink_commands("briefing"),
                     "key 4", "input", *model_pictures.blink_commands("controls"),
                     "key Space", f"iterations {BATTLE_ITERATIONS}", "screen battle",
                     "state battle_state"]
        out = model_pictures.run_headless(headless, commands)
        check(not out["battle_state"]["waiting"] and out["battle_state"]["enemyPower"] == int(TYPED),
              "the model's battle")
        self.title = {}
        for phase in range(6):
            self.title.setdefault(out[f"title{phase}"], phase)
        self.menu_empty = model_pictures.variants(out, "menu_empty")
        self.menu = model_pictures.variants(out, "menu")
        self.briefing = model_pictures.variants(out, "briefing")
        self.controls = model_pictures.variants(out, "controls")
        self.battle = [out["battle"]]


def title_palette(picture):
    return 1 if pixel(picture, 160, 100) == (0, 170, 170) else 0


def blink_shown(picture, first_row, last_row, first_column, last_column):
    """Whether anything shows in these text cells (rows and columns from 1): the blinking text
    there."""
    return any(pixel(picture, x, y) != (0, 0, 0)
               for y in range((first_row - 1) * 8, last_row * 8)
               for x in range((first_column - 1) * 8, last_column * 8))


def arrive(session, candidates, timeout, what):
    """Waits until the window shows one of `candidates`; on a timeout, says how near it came."""
    nearest = [None]

    def shown():
        picture = session.picture()
        if picture in candidates:
            return picture
        nearest[0] = min(count_differences(picture, c) for c in candidates)
        return None
    try:
        return wait_for(shown, timeout, what, interval=0.02)
    except TestFailure:
        raise TestFailure(f"{what}: the window never showed the model's picture; at the last "
                          f"look {nearest[0]} of its 64000 pixels differed")


def watch(session, candidates, seconds, what):
    """Screenshots for `seconds`, each to be one of `candidates`: the indices of those seen."""
    seen, torn = [], 0
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        picture = session.picture()
        if picture in candidates:
            seen.append(candidates.index(picture))
        else:
            torn += 1
    check(torn <= TORN_ALLOWED, f"{what}: {torn} screenshots matched no picture of the model")
    return sorted(set(seen)), torn


def page(session, candidates, seconds, what, blink_cells=None):
    """The page arrives and stays the model's; with blinking text, it is seen in both phases."""
    arrive(session, candidates, 10, what)
    seen, torn = watch(session, candidates, seconds, what)
    entry = {"variants": len(candidates), "seen": len(seen), "unmatched": torn}
    if blink_cells:
        phases = {blink_shown(candidates[i], *blink_cells) for i in seen}
        check(phases == {True, False}, f"{what}: its blinking text seen only "
                                       f"{'shown' if True in phases else 'hidden'}")
        entry["blink_phases_seen"] = 2
    print(f"{what}: equal to the model in {len(seen)} of its {len(candidates)} pictures "
          f"(blink phases), {torn} screenshots between presents")
    return entry


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--korvalen", required=True)
    parser.add_argument("--headless", required=True)
    parser.add_argument("--json")
    args = parser.parse_args()
    return run_check(lambda result: compare_run(args, result), args.json, {})


def compare_run(args, result):
    pages = Pages(args.headless)
    with private_display() as xvfb, Session(args.korvalen, xvfb) as session:
        result["title"] = title_pages(session, pages)
        result["menu_empty"] = page(session, pages.menu_empty, 0.6, "the main menu")
        session.focus()
        session.keys.type_text(TYPED, rate=20)
        result["menu"] = page(session, pages.menu, 0.6, f"the main menu with {TYPED} typed")
        session.keys.tap("Return")
        result["briefing"] = page(session, pages.briefing, 1.2, "the briefing's first page",
                                  blink_cells=(1, 1, 1, 40))
        session.keys.type_text("4")
        result["controls"] = page(session, pages.controls, 1.2, "the controls page",
                                  blink_cells=(10, 13, 1, 1))
        session.keys.type_text(" ")
        result["battle"] = page(session, pages.battle, 0.5, "the battle's first frames")
        status, _ = session.wait_end(session.fault("close"))
        check(status == 0, f"exit status {status}")


def title_pages(session, pages):
    """Every screenshot one of the model's phases, from the first picture (the window is black
    before it) until the menu comes."""
    phases, palettes, torn = set(), set(), 0
    deadline = time.monotonic() + 20
    while True:
        check(time.monotonic() < deadline, "the title did not end")
        picture = session.picture()
        if picture in pages.menu_empty:
            break
        if picture in pages.title:
            phases.add(pages.title[picture])
            palettes.add(title_palette(picture))
        elif phases or picture != bytes(len(picture)):
            torn += 1
    check(palettes == {0, 1}, f"the title seen in palettes {sorted(palettes)} only")
    check(torn <= TORN_ALLOWED, f"the title: {torn} screenshots matched no phase")
    print(f"title: equal to the model in phases {sorted(phases)} (palettes 0 and 1), "
          f"{torn} screenshots between presents")
    return {"phases_seen": sorted(phases), "unmatched": torn}


if __name__ == "__main__":
    sys.exit(main())
