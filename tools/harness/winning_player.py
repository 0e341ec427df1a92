"""Plays the first game of a run to a win through korvalen-headless, and gives the script that
does it.

The runner runs a script from the start, so the player works in rounds: it runs what it has
decided so far with a `state` at the end, looks at the battle, and adds the keys of its next
move. A slow enemy (power 20) and the biggest blast (power 9) leave it all the time it needs.
It holds its fire until the first warhead has split and its four warheads have fallen to
y = 110, so that the game shows a split and kills the warheads too; the script that stops in the
middle of the first blast is kept as well (for a picture of the battle).
"""

import shutil

from harness import runner as k

ENEMY_POWER = 20
ANTI_MISSILE_POWER = 9
FLYING = 1
SPLIT_USED = -1
CURSOR_STEP = 10
CURSOR_LEFTMOST, CURSOR_RIGHTMOST = 5, 298
CURSOR_TOPMOST, CURSOR_BOTTOMMOST = 1, 150
BLAST_ITERATIONS = 10  # the launch's own iteration and nine rings more
IDLE_ITERATIONS = 100
SPLIT_ROWS = slice(12, 16)
HOLD_FIRE_UNTIL_SPLIT_Y = 110


class Plan:
    def __init__(self):
        self.lines = k.to_battle(ENEMY_POWER, ANTI_MISSILE_POWER)
        self.blast_after_split = None  # lines up to the middle of the first blast after the split
        self.rounds = 0


def _state_now(lines):
    run = k.run_script(k.script(*lines, "state now.json"))
    try:
        return run.state("now.json")
    finally:
        shutil.rmtree(run.directory)


def _clamp(value, low, high):
    return max(low, min(high, value))


def moves_to(aim, goal, low, high, plus_key, minus_key):
    """The keys that move the aim towards `goal` one step at a time until it is within half a
    step or at a limit, and where it ends. (Exactly half a step away it stays: a step either
    way would leave it half a step away again, for ever.)"""
    keys = []
    while abs(goal - aim) > CURSOR_STEP / 2:
        step = CURSOR_STEP if goal > aim else -CURSOR_STEP
        moved = _clamp(aim + step, low, high)
        if moved == aim:
            break
        keys.append(plus_key if step > 0 else minus_key)
        aim = moved
    return keys, aim


def _aim(state, missile):
    """Keys that put the blast's centre where `missile` will be when the blast is complete."""
    x, y = state["nextCursorX"], state["nextCursorY"]
    iterations_per_move = ENEMY_POWER + 1
    keys = []
    for _ in range(3):
        moves = (len(keys) + BLAST_ITERATIONS) / iterations_per_move
        goal_x = missile["x"] + missile["dx"] * moves - 10
        goal_y = missile["y"] + moves - 10
        across, _ = moves_to(x, goal_x, CURSOR_LEFTMOST, CURSOR_RIGHTMOST, "Right", "Left")
        down, _ = moves_to(y, goal_y, CURSOR_TOPMOST, CURSOR_BOTTOMMOST, "Down", "Up")
        keys = across + down
    return keys


def play(max_rounds=2000):
    """Returns the Plan of a won first game: its lines end at the victory screen's question."""
    plan = Plan()
    while plan.rounds < max_rounds:
        plan.rounds += 1
        state = _state_now(plan.lines)
        if state["waiting"]:
            if state["screen"]["background"] != 9:
                raise RuntimeError("the game was lost")
            return plan
        flying = [m for m in state["missiles"] if m["state"] == FLYING]
        split_y = max(m["y"] for m in state["missiles"][SPLIT_ROWS])
        holding = state["splitState"] != SPLIT_USED or split_y < HOLD_FIRE_UNTIL_SPLIT_Y
        if holding or not flying:
            plan.lines.append("iterations %d" % (IDLE_ITERATIONS if not flying or split_y < 100
                                                 else ENEMY_POWER + 1))
            continue
        lowest = max(flying, key=lambda m: m["y"])
        for key in _aim(state, lowest):
            plan.lines += ["key " + key, "iterations 1"]
        if plan.blast_after_split is None:
            plan.blast_after_split = plan.lines + ["key Esc", "iterations 6"]
        plan.lines += ["key Esc", "iterations %d" % BLAST_ITERATIONS]
    raise RuntimeError("no win after %d rounds" % max_rounds)
