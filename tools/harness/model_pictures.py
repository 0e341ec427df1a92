"""What the emulated machine draws, from korvalen-headless, beside what the window shows.

Pictures are compared as bytes: 320 x 200 pixels, r g b, before any scaling. The window's is
sampled from a screenshot at the centre of each model pixel of the 4:3 picture rectangle.
"""

import json
import os
import subprocess
import tempfile

from harness.x_capture import Capture
from harness.x_session import TestFailure, parse_ppm

WIDTH, HEIGHT = 320, 200
# Blinking text shows 16 frames and hides 16, the cursor blinks twice as fast: samples four
# frames apart over one whole cycle meet every combination.
BLINK_SAMPLES = 9
BLINK_STEP = 4 / 60


def run_headless(headless, commands):
    """Runs korvalen-headless on `commands`, where each `screen NAME` or `state NAME` names a
    result; returns {name: picture bytes or state dict}."""
    with tempfile.TemporaryDirectory(prefix="korvalen-model-") as tmp:
        lines, names = [], []
        for command in commands:
            word, _, rest = command.partition(" ")
            if word in ("screen", "state"):
                path = os.path.join(tmp, f"{len(names)}.{'ppm' if word == 'screen' else 'json'}")
                names.append((rest, path, word))
                lines.append(f"{word} {path}")
            else:
                lines.append(command)
        result = subprocess.run([headless, "-"], input="\n".join(lines) + "\n", text=True,
                                capture_output=True, timeout=300)
        out = {}
        for name, path, word in names:
            if not os.path.exists(path):
                raise TestFailure(f"korvalen-headless wrote no {name}: {result.stderr.strip()}")
            with open(path, "rb") as f:
                data = f.read()
            if word == "screen":
                width, height, rgb = parse_ppm(data)
                if (width, height) != (WIDTH, HEIGHT):
                    raise TestFailure(f"{name}: a {width}x{height} picture")
                out[name] = bytes(rgb)
            else:
                out[name] = json.loads(data)
        return out


def blink_commands(prefix):
    """Screens of a waiting page over one blink cycle, named prefix0, prefix1, ..."""
    commands = []
    for i in range(BLINK_SAMPLES):
        if i:
            commands.append(f"seconds {BLINK_STEP:.6f}")
        commands.append(f"screen {prefix}{i}")
    return commands


def variants(pictures, prefix):
    """The distinct pictures among prefix0, prefix1, ..."""
    seen = []
    for i in range(BLINK_SAMPLES):
        p = pictures[f"{prefix}{i}"]
        if p not in seen:
            seen.append(p)
    return seen


def pixel(picture, x, y):
    i = (y * WIDTH + x) * 3
    return tuple(picture[i:i + 3])


# Where the host's messages for the player may show over the picture (host/output's message
# overlay): right-aligned in the top right corner, up to three lines of up to 20 characters, 9
# pixels apart, on a black backing one pixel wider than the text.
MESSAGE_AREA = (WIDTH - 8 * 20 - 2, 0, WIDTH, 3 * 9 + 1)  # x from, y from, x to, y to


def outside_messages(picture):
    """The picture with the area the messages may cover blacked out, for comparing the
    machine's picture whether or not a message shows over it."""
    x0, y0, x1, y1 = MESSAGE_AREA
    out = bytearray(picture)
    for y in range(y0, y1):
        out[(y * WIDTH + x0) * 3:(y * WIDTH + x1) * 3] = bytes((x1 - x0) * 3)
    return bytes(out)


def in_outside_messages(picture, candidates):
    """Whether `picture` is one of `candidates` away from the messages' area."""
    return outside_messages(picture) in [outside_messages(c) for c in candidates]


def count_differences(a, b):
    return sum(1 for i in range(0, len(a), 3) if a[i:i + 3] != b[i:i + 3])


class WindowReader:
    """Samples the game's picture out of screenshots of its display."""

    def __init__(self, game):
        self.game = game
        self.capture = Capture(game.xvfb.display)

    def close(self):
        self.capture.close()

    def picture(self):
        rx, ry, rw, rh = self.game.picture_rectangle()
        data, stride = self.capture.grab(rx, ry, rw, rh)
        out = bytearray(WIDTH * HEIGHT * 3)
        whole = rw % WIDTH == 0
        step = rw // WIDTH
        xs = [(2 * px + 1) * rw // (2 * WIDTH) for px in range(WIDTH)]
        for py in range(HEIGHT):
            line = (2 * py + 1) * rh // (2 * HEIGHT) * stride
            at = py * WIDTH * 3
            if whole:
                # A whole number of window pixels to a model pixel: every step-th, at once.
                first = line + xs[0] * 4
                end = first + WIDTH * step * 4
                out[at:at + WIDTH * 3:3] = data[first + 2:end:step * 4]
                out[at + 1:at + WIDTH * 3:3] = data[first + 1:end:step * 4]
                out[at + 2:at + WIDTH * 3:3] = data[first:end:step * 4]
            else:
                for px, sx in enumerate(xs):
                    i = line + sx * 4
                    out[at + px * 3:at + px * 3 + 3] = (data[i + 2], data[i + 1], data[i])
        return bytes(out)


class GlyphReader:
    """Reads text back from a picture of the 40-column text mode: the shape of each 8 x 8 cell
    (which of its pixels are not black) looked up among the shapes that the model draws for
    known characters."""

    def __init__(self, headless, characters):
        # The number input echoes what is typed: type the characters (a few at a time, as the
        # keyboard buffer holds 15), read the grid's text.
        typed = "".join(c for c in characters if c != " ")
        commands = []
        for at in range(0, len(typed), 10):
            commands += [f"type {typed[at:at + 10]}", "input"]
        out = run_headless(headless, [*commands, "screen picture", "state grid"])
        picture, state = out["picture"], out["grid"]
        self.shapes = {}
        for row, text in enumerate(state["screen"]["text"]):
            for column, character in enumerate(text):
                self.shapes.setdefault(self.shape(picture, row, column), character)
        self.shapes[self.shape(bytes(WIDTH * HEIGHT * 3), 0, 0)] = " "

    @staticmethod
    def shape(picture, row, column):
        return GlyphReader.shape_at(picture, column * 8, row * 8)

    @staticmethod
    def shape_at(picture, left, top):
        bits = []
        for y in range(top, top + 8):
            for x in range(left, left + 8):
                bits.append("1" if pixel(picture, x, y) != (0, 0, 0) else "0")
        return "".join(bits)

    def message_shows(self, picture, line, text):
        """Whether line `line` (from 0) of the host's messages shows `text`: its glyphs in white,
        right-aligned in the top right corner, with the black backing to their left."""
        left, top = WIDTH - 1 - 8 * len(text), 9 * line + 1
        if any(pixel(picture, left - 1, y) != (0, 0, 0) for y in range(top - 1, top + 9)):
            return False
        cells = [(left + 8 * i, top) for i in range(len(text))]
        white = all(pixel(picture, x, y) in ((0, 0, 0), (255, 255, 255))
                    for cx, cy in cells for y in range(cy, cy + 8) for x in range(cx, cx + 8))
        return white and all(self.shapes.get(self.shape_at(picture, x, y)) == c
                             for (x, y), c in zip(cells, text))

    def row_text(self, picture, row):
        """Row `row` (from 1) of a 40-column text picture; "?" for a cell of unknown shape."""
        return "".join(self.shapes.get(self.shape(picture, row - 1, column), "?")
                       for column in range(40))
