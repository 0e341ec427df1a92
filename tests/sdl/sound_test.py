#!/usr/bin/env python3
"""The sound as the audio device plays it, recorded by SDL's disk audio driver: the audio probe
(korvalen-audio-probe) plays the speaker through the real device at exact moments, and the
recording is measured.

Usage: sound_test.py --probe PATH [--json FILE] SCENARIO

levels: tones over the whole range the speaker can show (37 Hz to 19 kHz, a third of an octave
  apart) and the kinds of sound the game plays (its tunes, the bell, the number input's beep, the
  impact's rising tones): no sample above -6 dBFS, and every tone up to 4 kHz within 1.5 dB of it.
ramps: a 1 kHz tone turned to half volume, muted, back to full and closed while it sounds: each
  change ramps over a few milliseconds, the mute is silence, and the close fades the wave out
  instead of cutting it.
pause: a 200 Hz tone paused and resumed, against the same tone unpaused: the sound fades out,
  stays silent while the speaker stands still, and fades in where it stopped; beyond the fades
  no sample is lost or repeated.
rest: the device rests once nothing sounds and wakes for the next tone, which sounds whole.
"""

import argparse
import os
import subprocess
import tempfile

from harness import sound_analysis as sa
from harness.x_session import TestFailure, check, run_check

RATE = 48000
UNITS_PER_SECOND = 582.6
TICK_UNITS = 32
LIMIT_DBFS = -6.0
# The most a recording waits for what was queued to sound, by the wall's clock: the device's
# may run behind it on a busy machine (SDL's disk driver sleeps between its buffers).
DRAIN_MS = "60000"


def units(seconds):
    return str(round(seconds * UNITS_PER_SECOND))


def record(probe, *commands):
    """Runs the probe with the disk driver; (samples, the probe's standard output)."""
    with tempfile.TemporaryDirectory(prefix="korvalen-sound-") as tmp:
        path = os.path.join(tmp, "audio.f32")
        env = dict(os.environ, SDL_AUDIODRIVER="disk", SDL_DISKAUDIOFILE=path)
        result = subprocess.run([probe, *commands], env=env, capture_output=True, text=True,
                                timeout=120)
        if result.returncode != 0:
            raise TestFailure(f"audio probe: status {result.returncode}: {result.stderr}")
        return sa.read_f32(path), result.stdout


def scenario_levels(args, figures):
    tones = []
    f = 37.0
    while f < 0.4 * RATE:
        tones.append(round(f))
        f *= 2 ** (1 / 3)
    commands = []
    for hz in tones:
        commands += ["tone", str(hz), units(0.12), "tone", "0", units(0.06)]
    # The game's sounds: the two tunes, the bell, the number input's beep pair and the impact's
    # band of rising tones, each after a silence.
    apart = ["tone", "0", units(0.3)]
    game_sounds = ["tune", "L16O0DCAB", *apart, "tune", "CDEFAB", *apart, "tone", "800",
                   str(4 * TICK_UNITS), *apart, "tone", "1000", str(TICK_UNITS), "tone", "500",
                   str(TICK_UNITS), *apart]
    for r in range(1, 14):
        game_sounds += ["tone", str(3 * r + 36), str(TICK_UNITS)]
    samples, _ = record(args.probe, *commands, *game_sounds, "drain", DRAIN_MS)

    # The tones parted by their 60 ms silences; the game's sounds by 300 ms, not by the short
    # silences between a tune's notes.
    spans = sa.sounding_spans(samples, RATE, gap_s=0.035)[:len(tones)]
    check(len(spans) == len(tones), f"{len(spans)} stretches of sound for {len(tones)} tones")
    after = spans[-1][1]
    spans += [(a + after, b + after) for a, b in
              sa.sounding_spans(samples[after:], RATE, gap_s=0.2)]
    check(len(spans) == len(tones) + 5, f"{len(spans) - len(tones)} game sounds, not 5")
    rows = []
    for hz, (first, end) in zip(tones, spans):
        # The steady part for the RMS: past the start's fade, before the stop's.
        steady = sa.rms(samples, first + (end - first) // 4, end - (end - first) // 4)
        rows.append((hz, sa.dbfs(sa.peak(samples, first, end)), sa.dbfs(steady)))
    names = ("low tune", "scale", "bell", "beep pair", "impact tones")
    for name, (first, end) in zip(names, spans[len(tones):]):
        rows.append((name, sa.dbfs(sa.peak(samples, first, end)),
                     sa.dbfs(sa.rms(samples, first, end))))
    for what, p, r in rows:
        label = f"{what} Hz" if isinstance(what, int) else what
        print(f"{label:>14}: peak {p:6.2f} dBFS, RMS {r:6.2f} dBFS")
        figures[str(what)] = {"peak_dbfs": round(p, 2), "rms_dbfs": round(r, 2)}
    overall = sa.dbfs(sa.peak(samples))
    figures["peak_dbfs"] = round(overall, 2)
    print(f"loudest sample: {overall:.2f} dBFS")
    check(overall <= LIMIT_DBFS, f"the loudest sample is at {overall:.2f} dBFS")
    quiet = [(hz, p) for hz, p, _ in rows[:len(tones)] if hz <= 4000 and p < LIMIT_DBFS - 1.5]
    check(not quiet, f"tones well below the level: {quiet}")


def ramp_frames(env, start_level, end_level):
    """Frames the envelope [(frame, peak)] takes to go from one level to the other, from the last
    window still at the first level to the first window at the second."""
    tolerance = 0.03 * max(start_level, end_level)
    leaving = next(i for i, (_, p) in enumerate(env) if abs(p - start_level) > tolerance)
    arriving = next(i for i in range(leaving, len(env))
                    if abs(env[i][1] - end_level) <= tolerance)
    return env[arriving][0] - env[leaving - 1][0]


def scenario_ramps(args, figures):
    # 1 kHz: every 48-frame window holds one whole period, so its peak is the tone's level.
    samples, _ = record(args.probe, "tone", "1000", units(3.0), "sleep", "300", "gain", "0.5",
                        "sleep", "300", "gain", "0", "sleep", "300", "gain", "1", "sleep", "300",
                        "close")
    first = sa.first_sounding(samples)
    window = RATE // 1000
    env = sa.envelope(samples, first + window, len(samples), window)
    full = max(p for _, p in env[:100])
    check(sa.dbfs(full) <= LIMIT_DBFS, f"the tone peaks at {sa.dbfs(full):.2f} dBFS")

    # The levels in turn: full, half, muted, full, then the close's fade to nothing.
    stages = []
    rest = env
    for start_level, end_level, name in ((full, full / 2, "half volume"), (full / 2, 0.0, "mute"),
                                         (0.0, full, "unmute"), (full, 0.0, "close")):
        tolerance = 0.03 * full
        leaving = next(i for i, (_, p) in enumerate(rest) if abs(p - start_level) > tolerance)
        frames = ramp_frames(rest, start_level, end_level)
        ms = frames / RATE * 1000
        stages.append((name, ms))
        figures[f"{name} ramp ms"] = round(ms, 2)
        print(f"{name}: ramps over {ms:.1f} ms")
        check(2.0 <= ms <= 10.0, f"{name}: a ramp of {ms:.2f} ms, not a few milliseconds")
        rest = rest[leaving + frames // window:]
        if name == "mute":
            # Muted is silence: exactly zero until the unmute.
            muted = [p for _, p in rest[:200]]
            check(max(muted) == 0.0, f"muted, the output still peaks at {max(muted):.6f}")

    # The close fades the wave out: the last sound is far below the tone's level, and no step
    # between samples as it ends is larger than the tone's own.
    last = max(i for i, x in enumerate(samples) if x != 0.0)
    tail = samples[last - 5 * window:last + 2]
    own_step = max(abs(b - a) for a, b in zip(samples[first + 2000:first + 12000],
                                              samples[first + 2001:first + 12001]))
    end_step = max(abs(b - a) for a, b in zip(tail, tail[1:]))
    figures["last sample before the close"] = abs(samples[last])
    print(f"close: last sample {abs(samples[last]):.2e}, largest step at the end {end_step:.4f} "
          f"(the tone's own {own_step:.4f})")
    check(abs(samples[last]) < 0.01 * full, f"the sound ends at {samples[last]:.4f}: cut, not faded")
    check(end_step <= own_step, "a step at the close larger than the tone's own")


def scenario_pause(args, figures):
    tone = ["tone", "200", units(1.5)]
    paused, _ = record(args.probe, *tone, "sleep", "400", "pause", "sleep", "300", "resume",
                       "drain", DRAIN_MS, "close")
    plain, _ = record(args.probe, *tone, "drain", DRAIN_MS, "close")
    p = paused[sa.first_sounding(paused):]
    u = plain[sa.first_sounding(plain):]
    at = next(i for i, (a, b) in enumerate(zip(p, u)) if a != b)  # the fade-out's first frame
    silent = sa.first_silent(p, at)  # the fade-out's last frame, at gain 0
    fade = silent - at + 1
    held = at + fade  # where the speaker stood still
    resumed = sa.first_sounding(p, silent)
    figures["pause fade ms"] = round(fade / RATE * 1000, 2)
    figures["pause silence ms"] = round((resumed - silent) / RATE * 1000, 1)
    print(f"pause: fades out over {fade / RATE * 1000:.2f} ms, silent "
          f"{(resumed - silent) / RATE * 1000:.1f} ms, fades in from where it stopped")
    check(2 * RATE // 1000 <= fade <= 10 * RATE // 1000, f"a pause fade of {fade} frames")
    check(all(x == 0.0 for x in p[silent:resumed]), "sound while paused")
    # Fading out: the same wave scaled down; fading in: the wave from where the fade-out left
    # it, scaled up; after the fades, exactly the unpaused wave.
    for i in range(fade):
        share = 1 - (i + 1) / fade
        check(abs(p[at + i] - u[at + i] * share) < 1e-5, f"fade-out frame {i}")
    for i in range(fade):
        share = (i + 1) / fade
        check(abs(p[resumed + i] - u[held + i] * share) < 1e-5, f"fade-in frame {i}")
    u_end = sa.sounding_spans(u, RATE)[0][1]
    mismatched = sum(1 for i in range(fade, u_end - held) if p[resumed + i] != u[held + i])
    check(mismatched == 0, f"{mismatched} samples after the resume differ from the unpaused tone")
    # Nothing lost, nothing repeated: after the resume comes exactly what was left of the tone.
    p_end = sa.sounding_spans(p, RATE)[-1][1]
    check(p_end - resumed == u_end - held,
          f"{p_end - resumed} frames of sound after the resume, {u_end - held} left of the tone")


def scenario_rest(args, figures):
    samples, out = record(args.probe, "tone", "440", units(0.2), "rest", "tone", "1000",
                          str(TICK_UNITS), "drain", DRAIN_MS, "close")
    check("rest: resting" in out, f"the device did not rest: {out!r}")
    spans = sa.sounding_spans(samples, RATE)
    check(len(spans) == 2, f"{len(spans)} stretches of sound, not the two tones")
    first, end = spans[1]
    times = sa.zero_crossings(samples, first, end, 0.05)
    freq = (len(times) - 1) / 2 / ((times[-1] - times[0]) / RATE)
    levels = sa.Levels(samples)
    window = RATE // 1000
    level = levels.steady(first + 4 * window, end - 4 * window, 1000, RATE)
    length = (levels.fall(end + window, window, level) -
              levels.rise(first - window, window, level)) / RATE
    want = TICK_UNITS / UNITS_PER_SECOND
    figures["woken tone"] = {"hz": round(freq, 1), "ms": round(length * 1000, 2)}
    print(f"woken from rest: {freq:.1f} Hz for {length * 1000:.2f} ms (wanted "
          f"{want * 1000:.2f} ms)")
    check(abs(freq - 1000) < 10, f"the tone after the rest is at {freq:.1f} Hz")
    check(abs(length - want) < 0.01 * want, f"the tone after the rest lasts {length * 1000:.2f} ms")


SCENARIOS = {
    "levels": scenario_levels,
    "ramps": scenario_ramps,
    "pause": scenario_pause,
    "rest": scenario_rest,
}


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--probe", required=True)
    parser.add_argument("--json")
    parser.add_argument("scenario", choices=SCENARIOS)
    args = parser.parse_args()
    return run_check(lambda figures: SCENARIOS[args.scenario](args, figures), args.json, {})


if __name__ == "__main__":
    raise SystemExit(main())
