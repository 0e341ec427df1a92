"""Checks that the installed icons are PNG files of their folder's size, with transparency."""
import pathlib
import struct
import sys
import zlib

root = pathlib.Path(sys.argv[1])
for size in (32, 64, 256):
    path = root / f"{size}x{size}" / "apps" / "org.korvalen.Korvalen.png"
    data = path.read_bytes()
    assert data[:8] == b"\x89PNG\r\n\x1a\n", f"{path}: not a PNG"
    width, height, depth, colour = struct.unpack(">IIBB", data[16:26])
    assert (width, height) == (size, size), f"{path}: {width}x{height}"
    assert (depth, colour) == (8, 6), f"{path}: not 8-bit RGBA"
    # Decode the image data and check that the emblem is there on a transparent ground.
    pos, idat = 8, b""
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        if kind == b"IDAT":
            idat += data[pos + 8:pos + 8 + length]
        pos += 12 + length
    raw = zlib.decompress(idat)
    stride = size * 4 + 1
    alphas = [raw[y * stride + 1 + x * 4 + 3] for y in range(size) for x in range(size)]
    opaque = sum(1 for a in alphas if a > 0)
    assert alphas[0] == 0, f"{path}: the corner is not transparent"
    assert size * size // 5 < opaque < size * size * 4 // 5, f"{path}: {opaque} opaque pixels"
print("icons ok")
