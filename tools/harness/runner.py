"""Runs scripts through korvalen-headless and reads back what it wrote.

Each end-to-end test is a test_*.py file beside this one, a unittest module; CTest runs it with
KORVALEN_HEADLESS naming the runner binary. Everything here is the Python standard library.
"""

import csv
import json
import os
import struct
import subprocess
import tempfile
import unittest
import zlib

RUNNER = os.environ.get("KORVALEN_HEADLESS", "korvalen-headless")
TIMEOUT_SECONDS = 240


class Run:
    """The outcome of one run: status, standard output and error, and the files it wrote."""

    def __init__(self, directory, completed):
        self.directory = directory
        self.status = completed.returncode
        self.stdout = completed.stdout
        self.stderr = completed.stderr

    def path(self, name):
        return os.path.join(self.directory, name)

    def bytes(self, name):
        with open(self.path(name), "rb") as f:
            return f.read()

    def json(self, name):
        with open(self.path(name), encoding="utf-8") as f:
            return json.load(f)

    def state(self, name):
        """A state file with every fraction read back as the single-precision number it was
        written from; "time" (virtual seconds, exact decimals) stays as written."""
        state = self.json(name)
        time = state.get("time")
        state = singles(state)
        state["time"] = time
        return state

    def csv(self, name):
        with open(self.path(name), newline="", encoding="ascii") as f:
            return list(csv.DictReader(f))

    def pgm(self, name):
        return read_pgm(self.bytes(name))

    def png(self, name):
        return read_png(self.bytes(name))

    def ppm(self, name):
        return read_ppm(self.bytes(name))

    def written(self):
        """The names of the files in the run's directory, the script left out."""
        return sorted(n for n in os.listdir(self.directory) if n != "script.txt")


def run_script(text, stdin=False, args=None):
    """Runs `text` as a script in a fresh directory, which is also the working directory, so
    that the file names in the script are written there. With stdin=True the script is given on
    standard input ("-")."""
    directory = tempfile.mkdtemp(prefix="korvalen-e2e-")
    script = os.path.join(directory, "script.txt")
    with open(script, "w", encoding="utf-8") as f:
        f.write(text)
    if args is None:
        args = ["-"] if stdin else [script]
    completed = subprocess.run(
        [RUNNER] + args,
        cwd=directory,
        input=text if stdin else None,
        capture_output=True,
        text=True,
        timeout=TIMEOUT_SECONDS,
    )
    return Run(directory, completed)


def script(*lines):
    return "\n".join(lines) + "\n"


def to_battle(enemy_power=3, anti_missile_power=5, clock="12:00:00.00"):
    """The lines that go from the start through the menu and the briefing to the head of the
    first game's main loop, with the time of day set just before the game seeds its generator."""
    return [
        "input",
        "type %d" % enemy_power,
        "key Enter",
        "input",
        "key %d" % anti_missile_power,
        "input",
        "clock " + clock,
        "key Space",
        "iterations 0",
    ]


# --- single precision ---------------------------------------------------------------------

def f32(x):
    """`x` rounded to the nearest single-precision number."""
    return struct.unpack("<f", struct.pack("<f", x))[0]


def singles(value):
    """`value` with every fraction in it rounded to single precision."""
    if isinstance(value, float):
        return f32(value)
    if isinstance(value, list):
        return [singles(v) for v in value]
    if isinstance(value, dict):
        return {k: singles(v) for k, v in value.items()}
    return value


class Random:
    """The 24-bit generator: s := (214013 s + 1744579) mod 2^24, s / 2^24."""

    def __init__(self, state=5):
        self.state = state

    def seed(self, n):
        self.state = ((n & 0xFFFF) << 8) | (self.state & 0xFF)

    def next(self):
        self.state = (214013 * self.state + 1744579) % (1 << 24)
        return self.state / float(1 << 24)


# --- picture files ------------------------------------------------------------------------

def _netpbm(data, magic):
    # Header: magic, width, height, maxval, each followed by one blank; then the samples.
    fields = []
    at = 0
    while len(fields) < 4:
        while data[at:at + 1].isspace():
            at += 1
        start = at
        while not data[at:at + 1].isspace():
            at += 1
        fields.append(data[start:at])
    if fields[0] != magic:
        raise ValueError("not a %s file" % magic.decode())
    return int(fields[1]), int(fields[2]), int(fields[3]), data[at + 1:]


def read_pgm(data):
    """(width, height, maxval, samples) of a binary PGM."""
    return _netpbm(data, b"P5")


def read_ppm(data):
    """(width, height, rgb bytes) of a binary PPM."""
    width, height, maxval, samples = _netpbm(data, b"P6")
    if maxval != 255:
        raise ValueError("maxval %d" % maxval)
    return width, height, samples


def read_png(data):
    """(width, height, rgb bytes) of an 8-bit RGB PNG (read_png_pixels)."""
    width, height, channels, pixels = read_png_pixels(data)
    if channels != 3:
        raise ValueError("not 8-bit RGB")
    return width, height, pixels


def read_png_pixels(data):
    """(width, height, channels, pixel bytes) of an 8-bit RGB (3 channels) or RGBA (4) PNG
    without interlace, every chunk's CRC checked and every filter type undone, through zlib."""
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError("not a PNG")
    at = 8
    idat = b""
    header = None
    while at < len(data):
        (length,) = struct.unpack(">I", data[at:at + 4])
        kind = data[at + 4:at + 8]
        body = data[at + 8:at + 8 + length]
        (crc,) = struct.unpack(">I", data[at + 8 + length:at + 12 + length])
        if zlib.crc32(kind + body) != crc:
            raise ValueError("bad CRC in %r" % kind)
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat += body
        elif kind == b"IEND":
            break
        at += 12 + length
    width, height, depth, colour, _, _, interlace = header
    channels = {2: 3, 6: 4}.get(colour)
    if depth != 8 or channels is None or interlace != 0:
        raise ValueError("not 8-bit RGB or RGBA without interlace")
    raw = zlib.decompress(idat)
    stride = width * channels
    if len(raw) != (stride + 1) * height:
        raise ValueError("wrong amount of image data")
    out = bytearray()
    previous = bytearray(stride)
    for y in range(height):
        kind = raw[y * (stride + 1)]
        row = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = row[i - channels] if i >= channels else 0
            b = previous[i]
            c = previous[i - channels] if i >= channels else 0
            if kind == 1:
                row[i] = (row[i] + a) & 0xFF
            elif kind == 2:
                row[i] = (row[i] + b) & 0xFF
            elif kind == 3:
                row[i] = (row[i] + (a + b) // 2) & 0xFF
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                predictor = a if pa <= pb and pa <= pc else (b if pb <= pc else c)
                row[i] = (row[i] + predictor) & 0xFF
        out += row
        previous = row
    return width, height, channels, bytes(out)


def rgb_at(rgb, width, x, y):
    i = (y * width + x) * 3
    return tuple(rgb[i:i + 3])


def main():
    unittest.main(verbosity=2)
