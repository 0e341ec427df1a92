#!/usr/bin/env python3
"""Figures of korvalen in its window under Xvfb (a benchmark: it prints, it asserts nothing).

Usage: measure_figures.py --korvalen PATH [--seconds 10] [--audio-probe PATH]

Uses the developer diagnostic KORVALEN_FRAME_LOG (one line per main-loop iteration, timed
wait and present) to measure from outside: time from start to the first picture, iterations
a second in a battle and the worst lateness of an iteration, the CPU use of the process in a
battle and in a key wait, its peak memory, and the audio device's buffer. With the audio probe
(korvalen-audio-probe), also how long a tone queued while the device rests takes to start,
against the device kept running.
"""

import argparse
import os
import subprocess
import tempfile
import time


from harness.frame_log import FrameLog
from harness.game_states import looks_like_battlefield, menu_question_shows
from harness.model_pictures import WindowReader
from harness.x_session import Game, Xvfb, wait_for

TICKS = os.sysconf("SC_CLK_TCK")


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


def cpu_share(pid, seconds):
    c0, t0 = cpu_seconds(pid), time.monotonic()
    time.sleep(seconds)
    return (cpu_seconds(pid) - c0) / (time.monotonic() - t0), t0


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--korvalen", required=True)
    parser.add_argument("--seconds", type=float, default=10.0)
    parser.add_argument("--enemy-power", default="1")
    parser.add_argument("--audio-probe")
    args = parser.parse_args()
    if args.audio_probe:
        print_audio_latency(args.audio_probe)

    xvfb = Xvfb()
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
        hwm = status_field(pid, "VmHWM")
        game.xvfb.send_delete_window(game.window)
        game.wait_exit(10)

        frames = FrameLog(log.name)  # written out when the program ends
        first_picture_ms = (frames.presents[0] - spawn) / 1e6
        audio = frames.audio
        lo, hi = battle_start * 1e9, battle_end * 1e9
        rate, span = frames.iteration_rate(lo, hi)
        lateness = frames.lateness_ns(lo, hi)
        presents = sum(1 for t in frames.presents if lo <= t <= hi)

        print(f"time from start to the first picture: {first_picture_ms:.0f} ms")
        print(f"battle: {rate:.2f} iterations a second over {span:.1f} s, "
              f"{presents / span if span else 0:.1f} presents a second")
        if lateness:
            lateness.sort()
            print(f"lateness of an iteration: median {lateness[len(lateness) // 2] / 1e3:.0f} us, "
                  f"worst {lateness[-1] / 1e3:.0f} us")
        print(f"CPU of one core: {battle_cpu * 100:.1f} % in a battle, "
              f"{key_wait_cpu * 100:.2f} % in a key wait")
        print(f"peak memory (VmHWM): {hwm}")
        if audio:
            print(f"audio: {audio[0]} Hz, buffer {audio[1]} frames = "
                  f"{audio[1] / audio[0] * 1000:.1f} ms")
    finally:
        game.close()
        xvfb.close()
        os.unlink(log.name)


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
