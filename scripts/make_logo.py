#!/usr/bin/env python3
"""Draws the application logo (a speech bubble on a rounded tile) and writes
assets/kestrova.png and assets/kestrova.ico. Pure Python: no image library."""
import math
import struct
import sys
import zlib
from pathlib import Path

PRIMARY = (0x0B, 0x5E, 0xF7)  # the palette's brand blue
TILE = PRIMARY
BUBBLE = (0xFF, 0xFF, 0xFF)
DOTS = PRIMARY


def rounded_rect(x, y, x0, y0, x1, y1, r):
    cx = min(max(x, x0 + r), x1 - r)
    cy = min(max(y, y0 + r), y1 - r)
    return (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def in_bubble(x, y):
    if rounded_rect(x, y, 0.20, 0.24, 0.80, 0.66, 0.14):
        return True
    # The tail, pointing down towards the reader's right (the text is right to left).
    ax, ay, bx, by, cx, cy = 0.58, 0.62, 0.74, 0.62, 0.72, 0.80
    d = (by - cy) * (ax - cx) + (cx - bx) * (ay - cy)
    l1 = ((by - cy) * (x - cx) + (cx - bx) * (y - cy)) / d
    l2 = ((cy - ay) * (x - cx) + (ax - cx) * (y - cy)) / d
    return l1 >= 0 and l2 >= 0 and 1 - l1 - l2 >= 0


def in_dot(x, y):
    return any((x - cx) ** 2 + (y - 0.45) ** 2 <= 0.045 ** 2 for cx in (0.36, 0.50, 0.64))


def sample(x, y):
    if not rounded_rect(x, y, 0.02, 0.02, 0.98, 0.98, 0.22):
        return None
    if in_dot(x, y):
        return DOTS
    if in_bubble(x, y):
        return BUBBLE
    return TILE


def render(size, ss=4):
    rows = []
    for py in range(size):
        row = bytearray()
        for px in range(size):
            acc = [0, 0, 0, 0]
            for sy in range(ss):
                for sx in range(ss):
                    c = sample((px + (sx + 0.5) / ss) / size, (py + (sy + 0.5) / ss) / size)
                    if c is not None:
                        acc[0] += c[0]
                        acc[1] += c[1]
                        acc[2] += c[2]
                        acc[3] += 255
            n = ss * ss
            alpha = acc[3] / n
            if alpha == 0:
                row += bytes(4)
            else:
                k = 255 / acc[3]
                row += bytes((round(acc[0] * k), round(acc[1] * k), round(acc[2] * k), round(alpha)))
        rows.append(bytes(row))
    return rows


def png(size):
    rows = render(size)
    raw = b"".join(b"\x00" + r for r in rows)

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def ico(images):
    header = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    entries, blobs = b"", b""
    for size, data in images:
        dim = 0 if size >= 256 else size
        entries += struct.pack("<BBBBHHII", dim, dim, 0, 0, 1, 32, len(data), offset)
        blobs += data
        offset += len(data)
    return header + entries + blobs


def main():
    out = Path(sys.argv[1] if len(sys.argv) > 1 else Path(__file__).resolve().parent.parent / "assets")
    out.mkdir(parents=True, exist_ok=True)
    big = png(256)
    (out / "kestrova.png").write_bytes(big)
    (out / "kestrova.ico").write_bytes(ico([(16, png(16)), (32, png(32)), (48, png(48)), (256, big)]))


if __name__ == "__main__":
    main()
