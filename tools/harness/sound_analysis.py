"""Finds the tones in recorded audio: where sound starts and ends, the frequency of each tone
by its zero crossings, and the moment one tone turns into the next (its phase runs on)."""

import array
import math
import os


def read_f32(path):
    """The samples in a recording, or those recorded so far: one that the audio device still
    writes may end in part of a sample, and may not have been made yet."""
    samples = array.array("f")
    if os.path.exists(path):
        with open(path, "rb") as f:
            data = f.read()
        samples.frombytes(data[:len(data) // samples.itemsize * samples.itemsize])
    return samples


def sound_seconds(samples, start=0, rate=48000):
    """Seconds of sound (samples that are not silence) from frame `start` on."""
    return sum(1 for x in samples[start:] if abs(x) > 1e-3) / rate


def played_out(path, start=0, silence_s=0.25, rate=48000):
    """Whether the recording holds sound from frame `start` on, and after its last sound
    `silence_s` of silence: what was played has ended, by the audio device's own clock."""
    return sound_ended(read_f32(path), start, silence_s, rate)


def sound_ended(samples, start=0, silence_s=0.25, rate=48000):
    """Whether `samples` hold sound from frame `start` on, and `silence_s` of silence after it."""
    quiet = int(silence_s * rate)
    return (len(samples) - start > quiet and all(abs(x) <= 1e-3 for x in samples[-quiet:]) and
            any(abs(x) > 1e-3 for x in samples[start:-quiet]))


def sounding_span(samples, fraction=0.2):
    """First and last frame above `fraction` of the peak, or None for silence."""
    peak = max((abs(x) for x in samples), default=0.0)
    if peak < 1e-3:
        return None
    threshold = fraction * peak
    first = next(i for i, x in enumerate(samples) if abs(x) > threshold)
    last = len(samples) - 1 - next(i for i, x in enumerate(reversed(samples)) if abs(x) > threshold)
    return first, last, peak


def zero_crossings(samples, start, end, hysteresis):
    """Times (in frames, interpolated) where the signal swings through zero by more than
    `hysteresis` either side."""
    times = []
    sign = 0
    last_zero = None
    for i in range(max(start, 1), end):
        x = samples[i]
        if (samples[i - 1] > 0) != (x > 0):
            a, b = samples[i - 1], x
            last_zero = (i - 1) + a / (a - b) if a != b else float(i)
        now = 1 if x > hysteresis else (-1 if x < -hysteresis else 0)
        if now and sign and now != sign and last_zero is not None:
            times.append(last_zero)
        if now:
            sign = now
    return times


def median(values):
    ordered = sorted(values)
    return ordered[len(ordered) // 2]


class Levels:
    """Mean level |x| over windows of the recording, from a running sum."""

    def __init__(self, samples):
        self.count = len(samples)
        self.prefix = [0.0]
        for x in samples:
            self.prefix.append(self.prefix[-1] + abs(x))

    def mean(self, start, frames):
        start = max(0, min(self.count - frames, start))
        return (self.prefix[start + frames] - self.prefix[start]) / frames

    def steady(self, start, end, freq, rate):
        """Mean level over the whole periods of a tone of `freq` between the two frames."""
        n = max(1, round(int((end - start) * freq / rate) * rate / freq))
        return self.mean(start, n)

    def rise(self, start, window, level):
        """From `start` on, the first frame where the mean over `window` frames centred on it
        reaches half of `level`: for a fade symmetric about a tone's start, that start."""
        frame = start
        while self.mean(frame - window // 2, window) < 0.5 * level:
            frame += 1
        return frame

    def fall(self, start, window, level):
        """From `start` back, the last frame where the centred mean is still half of `level`."""
        frame = start
        while self.mean(frame - window // 2, window) < 0.5 * level:
            frame -= 1
        return frame


def two_tones(samples, rate):
    """For audio holding one tone followed by a lower one, straight after it (its phase
    running on) or after a short silence: (frequency A, length A, frequency B, length B,
    silence between), frequencies in Hz, lengths and the silence in seconds."""
    span = sounding_span(samples)
    if span is None:
        raise ValueError("no sound")
    first, last, peak = span
    times = zero_crossings(samples, first, last + 1, 0.05 * peak)
    if len(times) < 12:
        raise ValueError("too few zero crossings")
    gaps = [b - a for a, b in zip(times, times[1:])]
    half_a = median(gaps[:len(gaps) // 4])
    half_b = median(gaps[-len(gaps) // 4:])
    if half_b < 1.2 * half_a:
        raise ValueError("no change to a lower tone")
    # Crossings of tone A are those up to the first gap that is not A's half period.
    j = 0
    while j < len(gaps) and abs(gaps[j] - half_a) < 0.05 * half_a:
        j += 1
    a_times, b_times = times[:j + 1], times[j + 1:]
    if len(a_times) < 4 or len(b_times) < 4:
        raise ValueError("a tone too short to measure")
    freq_a = (len(a_times) - 1) / 2 / ((a_times[-1] - a_times[0]) / rate)
    freq_b = (len(b_times) - 1) / 2 / ((b_times[-1] - b_times[0]) / rate)

    levels = Levels(samples)
    window_a = max(2, round(rate / freq_a))
    window_b = max(2, round(rate / freq_b))
    ta, tb = a_times[-1], b_times[0]
    level_a = levels.steady(first + 2 * window_a, round(ta) - window_a, freq_a, rate)
    level_b = levels.steady(round(tb) + window_b, last - 2 * window_b, freq_b, rate)
    start_a = levels.rise(first - window_a, window_a, level_a)
    end_b = levels.fall(last + window_b, window_b, level_b)
    if tb - ta < 1.5 * half_b:
        # No silence between: the phase runs on through the change, half a cycle between the
        # two crossings.
        switch = (0.5 + ta / rate * freq_a - tb / rate * freq_b) / (freq_a - freq_b)
        end_a = start_b = switch * rate
    else:
        end_a = levels.fall(round(ta) + window_a, window_a, level_a)
        start_b = levels.rise(round(tb) - window_b, window_b, level_b)
    return (freq_a, (end_a - start_a) / rate, freq_b, (end_b - start_b) / rate,
            (start_b - end_a) / rate)


def dbfs(level):
    """A level (peak or RMS, full scale 1.0) in dB relative to full scale."""
    return 20.0 * math.log10(level) if level > 0 else float("-inf")


def peak(samples, start=0, end=None):
    end = len(samples) if end is None else end
    return max((abs(x) for x in samples[start:end]), default=0.0)


def rms(samples, start=0, end=None):
    end = len(samples) if end is None else end
    n = max(1, end - start)
    return math.sqrt(sum(x * x for x in samples[start:end]) / n)


def sounding_spans(samples, rate, threshold=1e-3, gap_s=0.01):
    """(first, end) of each stretch of sound, stretches parted by at least `gap_s` of samples
    below `threshold`."""
    gap = int(gap_s * rate)
    spans = []
    start = None
    quiet = 0
    for i, x in enumerate(samples):
        if abs(x) >= threshold:
            if start is None:
                start = i
            quiet = 0
            last = i
        elif start is not None:
            quiet += 1
            if quiet >= gap:
                spans.append((start, last + 1))
                start = None
    if start is not None:
        spans.append((start, last + 1))
    return spans


def envelope(samples, start, end, window):
    """The peak |x| of each `window` frames from `start` to `end`: [(first frame, peak)]."""
    return [(i, peak(samples, i, min(i + window, end))) for i in range(start, end, window)]


def first_silent(samples, start):
    """The first frame from `start` on that is exactly 0, or len(samples)."""
    for i in range(start, len(samples)):
        if samples[i] == 0.0:
            return i
    return len(samples)


def first_sounding(samples, start=0):
    """The first frame from `start` on that is not exactly 0, or len(samples)."""
    for i in range(start, len(samples)):
        if samples[i] != 0.0:
            return i
    return len(samples)


def line_full_beep(samples, rate):
    """The number input's beep for a character past its full line, checked in a recording:
    1000 Hz then 500 Hz, one clock tick (32 / 582.6 s) each, the second straight after the
    first. Returns (what is wrong, one string a fault: none when it is right; a summary)."""
    freq_a, length_a, freq_b, length_b, silence = two_tones(samples, rate)
    tick = 32 / 582.6
    problems = [f"{name}: {got:.5f}, wanted {want:.5f}"
                for name, got, want in (("first tone", freq_a, 1000), ("second tone", freq_b, 500),
                                        ("first length", length_a, tick),
                                        ("second length", length_b, tick))
                if abs(got - want) > 0.01 * want]
    # Each tone waits for the one before; handed over before its end, it follows at once.
    if abs(silence) >= 0.001:
        problems.append(f"{silence * 1000:.2f} ms of silence between the tones")
    summary = (f"beep: {freq_a:.1f} Hz for {length_a * 1000:.2f} ms, "
               f"{freq_b:.1f} Hz for {length_b * 1000:.2f} ms, {silence * 1000:.2f} ms between")
    return problems, summary
