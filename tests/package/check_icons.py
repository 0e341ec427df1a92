"""Checks that the installed icons are PNG files of their folder's size, with transparency."""
import pathlib
import sys

from harness.runner import read_png_pixels

root = pathlib.Path(sys.argv[1])
for size in (32, 64, 256):
    path = root / f"{size}x{size}" / "apps" / "org.korvalen.Korvalen.png"
    width, height, channels, pixels = read_png_pixels(path.read_bytes())
    assert (width, height) == (size, size), f"{path}: {width}x{height}"
    assert channels == 4, f"{path}: not 8-bit RGBA"
    # The emblem is there on a transparent ground.
    alphas = pixels[3::4]
    opaque = sum(1 for a in alphas if a > 0)
    assert alphas[0] == 0, f"{path}: the corner is not transparent"
    assert size * size // 5 < opaque < size * size * 4 // 5, f"{path}: {opaque} opaque pixels"
print("icons ok")
