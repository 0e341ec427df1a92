"""Finds the tones in recorded audio: where sound starts and ends, the frequency of each tone
by its zero crossings, and the moment one tone turns into the next (its phase runs on)."""

import array


def read_f32(path):
    samples = array.array("f")
    with open(path, "rb") as f:
        samples.frombytes(f.read())
    return samples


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


def two_tones(samples, rate):
    """For audio holding one tone that turns into a lower one: (frequency A, length A,
    frequency B, length B), frequencies in Hz and lengths in seconds."""
    span = sounding_span(samples)
    if span is None:
        raise ValueError("no sound")
    first, last, peak = span
    times = zero_crossings(samples, first, last + 1, 0.05 * peak)
    if len(times) < 8:
        raise ValueError("too few zero crossings")
    gaps = [b - a for a, b in zip(times, times[1:])]
    longest = max(gaps)
    # The lower tone's half periods run to the end; find where that run begins.
    j = len(gaps)
    while j > 0 and gaps[j - 1] > 0.75 * longest:
        j -= 1
    # times[j] is the lower tone's first crossing, times[j - 1] the higher tone's last.
    if j < 3 or len(times) - j < 3:
        raise ValueError("no change of tone")
    a_times, b_times = times[:j], times[j:]
    freq_a = (len(a_times) - 1) / 2 / ((a_times[-1] - a_times[0]) / rate)
    freq_b = (len(b_times) - 1) / 2 / ((b_times[-1] - b_times[0]) / rate)
    # The phase runs on through the change: half a cycle between the two crossings.
    ta, tb = a_times[-1] / rate, b_times[0] / rate
    switch = (0.5 + ta * freq_a - tb * freq_b) / (freq_a - freq_b)
    # Start and end: where the mean level over one period of the lower tone is half the
    # steady level of the tone beside it, which for a fade symmetric about the start or end
    # is that moment itself, whatever the fade's length.
    window = max(2, round(rate / freq_b))
    prefix = [0.0]
    for x in samples:
        prefix.append(prefix[-1] + abs(x))

    def mean_at(centre):
        lo = max(0, min(len(samples) - window, centre - window // 2))
        return (prefix[lo + window] - prefix[lo]) / window

    def steady(start_frame, end_frame, freq):
        periods = int((end_frame - start_frame) * freq / rate)
        n = max(1, round(periods * rate / freq))
        return (prefix[start_frame + n] - prefix[start_frame]) / n

    switch_frame = round(switch * rate)
    level_a = steady(first + window * 2, switch_frame - window, freq_a)
    level_b = steady(switch_frame + window, last - window * 2, freq_b)
    start = first - window
    while mean_at(start) < 0.5 * level_a:
        start += 1
    end = last + window
    while mean_at(end) < 0.5 * level_b:
        end -= 1
    return freq_a, switch - start / rate, freq_b, end / rate - switch
