"""The SDL host's diagnostic KORVALEN_FRAME_LOG, read back after the program ended.

Lines, times in nanoseconds of the system's monotonic clock (time.monotonic_ns()):
  i T        the head of a main-loop iteration
  w D R      a timed wait: its deadline D and when it returned R
  k T N      the end of any wait, with N keys in the keyboard buffer (its peak: only waits
             put keys into it)
  p T        a present that changed the window
  audio F B  the audio device's rate and buffer
  pause T    the host paused; the program's clock stands still until
  resume T   the host resumed, at the same time T: times are the program's clock
  speed S T R  the program's clock runs S times as fast as real time from program time T, real
             time R (a playback played fast)
"""

import bisect

TITLE_PHASES = 6
TITLE_PHASE_NS = 500_000_000
# A title phase is its wait and the drawing before it (slow in a sanitizer build): longer than
# this only when the machine stalled.
TITLE_PHASE_LONGEST_S = 0.75
# The main loop's frame: its deadlines are a base and whole frames of 1/60 s from it, each
# rounded up to the nanosecond.
FRAME_NS = 1e9 / 60


class FrameLog:
    def __init__(self, path):
        self.iterations = []
        self.waits = []  # (deadline, returned)
        self.keys = []  # (time, keys in the buffer)
        self.presents = []
        self.audio = None
        self.pauses = []
        self.resumes = []
        self.lines = []  # (kind, values) in the order they were written
        self.speeds = []  # (speed, program time, real time)
        with open(path) as f:
            for line in f:
                parts = line.split()
                if not parts:
                    continue
                kind, values = parts[0], [int(p) for p in parts[1:]]
                self.lines.append((kind, values))
                if kind == "i":
                    self.iterations.append(values[0])
                elif kind == "w":
                    self.waits.append((values[0], values[1]))
                elif kind == "k":
                    self.keys.append((values[0], values[1]))
                elif kind == "p":
                    self.presents.append(values[0])
                elif kind == "audio":
                    self.audio = values
                elif kind == "pause":
                    self.pauses.append(values[0])
                elif kind == "resume":
                    self.resumes.append(values[0])
                elif kind == "speed":
                    self.speeds.append(tuple(values))
        self._wait_returns = [r for _, r in self.waits]

    def last_ns(self):
        """The time of the last line: the last thing the program logged before it ended."""
        times = [v[-1] if k == "w" else v[0] for k, v in self.lines
                 if k in ("i", "w", "k", "p", "pause", "resume", "rest", "wake")]
        return max(times, default=None)

    def title_waits(self):
        """The title's six phases: the first six timed waits, if they were all reached."""
        if len(self.waits) < TITLE_PHASES:
            return None
        return self.waits[:TITLE_PHASES]

    def title_length_ns(self):
        """From the start of the first phase to the end of the sixth, or None."""
        waits = self.title_waits()
        if waits is None:
            return None
        return waits[-1][1] - (waits[0][0] - TITLE_PHASE_NS)

    def title_phase_lengths_ns(self):
        waits = self.title_waits()
        if waits is None:
            return []
        starts = [waits[0][0] - TITLE_PHASE_NS] + [r for _, r in waits[:-1]]
        return [r - s for (_, r), s in zip(waits, starts)]

    def title_phases_kept(self):
        """Whether the title's six phases were all there and kept their length: none shorter
        than its wait of 0.5 s, and none longer than what a slow build explains but for one
        that a stall of the machine made late."""
        phases = self.title_phase_lengths_ns()
        return (len(phases) == TITLE_PHASES and all(p >= 0.99 * TITLE_PHASE_NS for p in phases)
                and sum(p > TITLE_PHASE_LONGEST_S * 1e9 for p in phases) <= 1)

    def title_end_ns(self):
        waits = self.title_waits()
        return waits[-1][1] if waits else None

    def iterations_between(self, lo, hi):
        return [t for t in self.iterations if lo <= t <= hi]

    def iteration_rate(self, lo, hi):
        """Main-loop iterations a second between two times, and the span measured (s)."""
        heads = self.iterations_between(lo, hi)
        if len(heads) < 2:
            return 0.0, 0.0
        span = (heads[-1] - heads[0]) / 1e9
        return (len(heads) - 1) / span, span

    def lateness_ns(self, lo, hi):
        """For each iteration head between two times, the time from the deadline of the last
        timed wait before it (its frame's) to the head."""
        late = []
        for head in self.iterations_between(lo, hi):
            at = bisect.bisect_right(self._wait_returns, head) - 1
            if at >= 0:
                late.append(head - self.waits[at][0])
        return late

    def longest_gap_ns(self, lo, hi):
        """The longest time between two iteration heads between two times."""
        heads = self.iterations_between(lo, hi)
        return max([0, *(b - a for a, b in zip(heads, heads[1:]))])

    def worst_lateness_ns(self, lo, hi):
        """The longest time from a frame's deadline to the head of the iteration after it."""
        return max([0, *self.lateness_ns(lo, hi)])

    def frame_deadlines(self, lo, hi):
        """For each iteration head between two times, the deadline of its frame (the timed wait
        that the iteration before it ended with), in order."""
        out = []
        for head in self.iterations_between(lo, hi):
            at = bisect.bisect_right(self._wait_returns, head) - 1
            if at >= 0:
                out.append(self.waits[at][0])
        return out

    def pauses_in_order(self):
        """For each pause, the lines written between it and its resume, and the first timed
        wait written after the resume: [(kinds between, (deadline, returned) or None)]."""
        out = []
        for i, (kind, _) in enumerate(self.lines):
            if kind != "pause":
                continue
            end = next((j for j in range(i + 1, len(self.lines))
                        if self.lines[j][0] == "resume"), len(self.lines))
            between = [k for k, _ in self.lines[i + 1:end]]
            wait = next((tuple(v) for k, v in self.lines[end + 1:] if k == "w"), None)
            out.append((between, wait))
        return out

    def max_keys(self, lo=None, hi=None):
        fills = [n for t, n in self.keys if (lo is None or t >= lo) and (hi is None or t <= hi)]
        return max(fills) if fills else 0

    def activity_at(self, t):
        """What the program was doing at time t, from the lines before it:
        "title" (in the title's phases), "battle" (main-loop iterations going on),
        "timed wait" (frames of an impact or tones waiting, with no iteration), or "key wait"."""
        title_end = self.title_end_ns()
        if title_end is None or t <= title_end:
            return "title"
        at = bisect.bisect_right(self.iterations, t) - 1
        if at >= 0 and t - self.iterations[at] < 60_000_000:
            return "battle"
        at = bisect.bisect_right(self._wait_returns, t) - 1
        if at >= 0 and t - self._wait_returns[at] < 90_000_000:
            return "timed wait"
        return "key wait"
