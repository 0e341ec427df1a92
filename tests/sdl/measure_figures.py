#!/usr/bin/env python3
"""Figures of korvalen in its window under Xvfb (a benchmark: it prints, it asserts nothing).

Usage: measure_figures.py --korvalen PATH [--seconds 10] [--enemy-power 1] [--audio-probe PATH]
                          [--floor PATH [--floor-rows 0,24,200]] [--repeats N]

Uses the developer diagnostic KORVALEN_FRAME_LOG (one line per main-loop iteration, timed
wait and present) to measure from outside: time from start to the first picture, iterations
a second in a battle and the worst lateness of an iteration, the CPU use of the process in a
battle and in a key wait, its peak memory, and the audio device's buffer. With the audio probe
(korvalen-audio-probe), also how long a tone queued while the device rests takes to start,
against the device kept running.

With the floor (korvalen-floor-probe: a picture presented 60 times a second through the same
window surface, and an audio device playing silence, nothing else), the floor's CPU over the
same time and its peak memory too, side by side with korvalen's, on the same X server and with
the same audio driver (SDL's disk driver). --floor-rows lists the floors to measure by the
picture rows each present converts and sends: 0, none (the surface scaled once, sent whole at
every present: the floor proper), a band of 1..199 rows, as the game's window sends the rows
that changed, or 200, the whole picture. With --repeats, everything is measured that many times in turn and
each figure is given as its minimum, median and maximum.
"""

import argparse
import os
import statistics
import subprocess
import tempfile
import time


from harness.frame_log import FrameLog
from harness.game_states import looks_like_battlefield, menu_question_shows
from harness.model_pictures import WindowReader
from harness.x_session import Game, Xvfb, wait_for

TICKS = os.sysconf("SC_CLK_TCK")
# The floor's time to settle after its window shows, before it is measured.
FLOOR_SETTLE_S = 2.0


def cpu_seconds(pid):
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / TICKS  # utime + stime


def status_field(pid, name):
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith(name + ":"):
                return line.split(":", 1)[1].strip()
    return "?"


def peak_memory_mb(pid):
    kb = status_field(pid, "VmHWM").split()[0]
    return int(kb) / 1024


def cpu_share(pid, seconds):
    c0, t0 = cpu_seconds(pid), time.monotonic()
    time.sleep(seconds)
    return (cpu_seconds(pid) - c0) / (time.monotonic() - t0), t0


def measure_korvalen(args, xvfb):
    """One run of korvalen: to the main menu, a key wait, a battle, closed. Its figures."""
    log = tempfile.NamedTemporaryFile(prefix="korvalen-frames-", suffix=".log", delete=False)
    log.close()
    spawn = time.monotonic_ns()
    game = Game(args.korvalen, xvfb, extra_env={"KORVALEN_FRAME_LOG": log.name})
    try:
        pid = game.proc.pid

        reader = WindowReader(game)
        # The title, then the main menu waits for the number.
        wait_for(lambda: menu_question_shows(reader.picture()), 30, "the main menu")
        game.focus()
        key_wait_cpu, _ = cpu_share(pid, args.seconds)

        game.type(args.enemy_power)
        game.keys("Return")
        # The window shows the briefing once it waits for the power, its keys discarded.
        wait_for(lambda: not menu_question_shows(reader.picture()), 10, "the briefing")
        game.type("4")
        game.keys("space")
        wait_for(lambda: looks_like_battlefield(reader.picture()), 10, "the battle")
        reader.close()
        battle_cpu, battle_start = cpu_share(pid, args.seconds)
        battle_end = time.monotonic()
        hwm = peak_memory_mb(pid)
        game.xvfb.send_delete_window(game.window)
        game.wait_exit(10)

        frames = FrameLog(log.name)  # written out when the program ends
        lo, hi = battle_start * 1e9, battle_end * 1e9
        rate, span = frames.iteration_rate(lo, hi)
        lateness = sorted(frames.lateness_ns(lo, hi))
        presents = sum(1 for t in frames.presents if lo <= t <= hi)
        return {
            "first_picture_ms": (frames.presents[0] - spawn) / 1e6,
            "rate": rate,
            "span": span,
            "presents_per_s": presents / span if span else 0,
            "lateness_median_us": lateness[len(lateness) // 2] / 1e3 if lateness else None,
            "lateness_worst_us": lateness[-1] / 1e3 if lateness else None,
            "battle_cpu": battle_cpu * 100,
            "key_wait_cpu": key_wait_cpu * 100,
            "hwm_mb": hwm,
            "audio": frames.audio,
        }
    finally:
        game.close()
        os.unlink(log.name)


def measure_floor(floor, rows, seconds, xvfb):
    """One run of the floor sending `rows` picture rows a present: its CPU and peak memory."""
    with tempfile.TemporaryDirectory(prefix="korvalen-floor-") as tmp:
        env = dict(xvfb.env(), SDL_AUDIODRIVER="disk",
                   SDL_DISKAUDIOFILE=os.path.join(tmp, "audio.f32"))
        proc = subprocess.Popen([floor, "--rows", str(rows)], env=env,
                                stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
        try:
            def find_window():
                if proc.poll() is not None:
                    raise RuntimeError(f"the floor ended: {proc.stderr.read().decode()}")
                found = xvfb.xdotool("search", "--name", "^KORVALEN floor$", check=False)
                return found.split()[0] if found.split() else None
            window = int(wait_for(find_window, 20, "the floor's window"))
            time.sleep(FLOOR_SETTLE_S)
            cpu, _ = cpu_share(proc.pid, seconds)
            hwm = peak_memory_mb(proc.pid)
            xvfb.send_delete_window(window)
            proc.wait(10)
            return {"cpu": cpu * 100, "hwm_mb": hwm}
        finally:
            if proc.poll() is None:
                proc.kill()
                proc.wait()


def spread(values, digits):
    """min / median / max of a figure over the runs, or the one value of a single run."""
    if len(values) == 1:
        return f"{values[0]:.{digits}f}"
    return (f"{min(values):.{digits}f} / {statistics.median(values):.{digits}f} / "
            f"{max(values):.{digits}f}")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--korvalen", required=True)
    parser.add_argument("--seconds", type=float, default=10.0)
    parser.add_argument("--enemy-power", default="1")
    parser.add_argument("--audio-probe")
    parser.add_argument("--floor", help="korvalen-floor-probe, measured beside korvalen")
    parser.add_argument("--floor-rows", default="0",
                        help="picture rows a present of the floor converts, a list: 0,24,200")
    parser.add_argument("--repeats", type=int, default=1)
    args = parser.parse_args()
    floor_rows = [int(r) for r in args.floor_rows.split(",")] if args.floor else []
    if args.audio_probe:
        print_audio_latency(args.audio_probe)

    runs = []
    floors = {rows: [] for rows in floor_rows}
    xvfb = Xvfb()
    try:
        for run in range(args.repeats):
            k = measure_korvalen(args, xvfb)
            runs.append(k)
            line = (f"run {run + 1}: korvalen {k['battle_cpu']:.2f} % in a battle, "
                    f"{k['key_wait_cpu']:.2f} % in a key wait, {k['hwm_mb']:.1f} MB")
            for rows in floor_rows:
                f = measure_floor(args.floor, rows, args.seconds, xvfb)
                floors[rows].append(f)
                line += f"; floor ({rows} rows) {f['cpu']:.2f} %, {f['hwm_mb']:.1f} MB"
            if args.repeats > 1:
                print(line, flush=True)
    finally:
        xvfb.close()

    def figures(key):
        return [r[key] for r in runs if r[key] is not None]

    if args.repeats > 1:
        print(f"over {args.repeats} runs, min / median / max:")
    print(f"time from start to the first picture: {spread(figures('first_picture_ms'), 0)} ms")
    print(f"battle: {spread(figures('rate'), 2)} iterations a second over "
          f"{runs[0]['span']:.1f} s, {spread(figures('presents_per_s'), 1)} presents a second")
    if figures("lateness_worst_us"):
        print(f"lateness of an iteration: median {spread(figures('lateness_median_us'), 0)} us, "
              f"worst {spread(figures('lateness_worst_us'), 0)} us")
    print(f"CPU of one core: {spread(figures('battle_cpu'), 2)} % in a battle, "
          f"{spread(figures('key_wait_cpu'), 2)} % in a key wait")
    print(f"peak memory (VmHWM): {spread(figures('hwm_mb'), 1)} MB")
    audio = runs[0]["audio"]
    if audio:
        print(f"audio: {audio[0]} Hz, buffer {audio[1]} frames = "
              f"{audio[1] / audio[0] * 1000:.1f} ms")
    battle = statistics.median(figures("battle_cpu"))
    memory = statistics.median(figures("hwm_mb"))
    for rows, measured in floors.items():
        cpu = [f["cpu"] for f in measured]
        hwm = [f["hwm_mb"] for f in measured]
        what = {0: "the surface sent as it is", 200: "the whole picture converted"}.get(
            rows, f"{rows} picture rows converted")
        print(f"floor, {what} at each present: CPU {spread(cpu, 2)} %, "
              f"peak memory {spread(hwm, 1)} MB; korvalen's battle against it "
              f"(medians): {battle / statistics.median(cpu):.2f}x the CPU, "
              f"{memory - statistics.median(hwm):+.1f} MB")


def print_audio_latency(probe):
    with tempfile.TemporaryDirectory(prefix="korvalen-latency-") as tmp:
        env = dict(os.environ, SDL_AUDIODRIVER="disk",
                   SDL_DISKAUDIOFILE=os.path.join(tmp, "audio.f32"))
        for mode in ([], ["--no-rest"]):
            result = subprocess.run([probe, *mode, "latency", "40"], env=env,
                                    capture_output=True, text=True, timeout=120)
            print(result.stdout.strip() or result.stderr.strip())


if __name__ == "__main__":
    main()
