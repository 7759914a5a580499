#!/usr/bin/env python3
"""Draws the application icon "icon_0" (a gold star on a blue rounded square) that notifications show.

    python3 tools/content/app_icon.py assets/resources/icon_0.png
    python3 tools/content/app_icon.py packaging/stellapix.png 256    (the desktop menu's icon)

Standard library only; supersampled 4x4 per pixel so the edges are smooth.
"""
import math
import struct
import sys
import zlib

SIZE = 96  # the drawing is laid out at this size and scaled to the size asked for
SAMPLES = 4


def inside_rounded_square(x, y, radius):
    cx = min(max(x, radius), SIZE - radius)
    cy = min(max(y, radius), SIZE - radius)
    return (x - cx) ** 2 + (y - cy) ** 2 <= radius ** 2


def star_points(cx, cy, outer, inner):
    points = []
    for i in range(10):
        r = outer if i % 2 == 0 else inner
        a = -math.pi / 2 + i * math.pi / 5
        points.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return points


def inside_polygon(x, y, poly):
    hit = False
    j = len(poly) - 1
    for i in range(len(poly)):
        xi, yi = poly[i]
        xj, yj = poly[j]
        if (yi > y) != (yj > y) and x < (xj - xi) * (y - yi) / (yj - yi) + xi:
            hit = not hit
        j = i
    return hit


def pixel(px, py, star, size):
    bg = fg = 0
    top = (0x2A, 0x6B, 0xD9)
    for sy in range(SAMPLES):
        for sx in range(SAMPLES):
            x = (px + (sx + 0.5) / SAMPLES) * SIZE / size
            y = (py + (sy + 0.5) / SAMPLES) * SIZE / size
            if inside_rounded_square(x, y, 22):
                bg += 1
                if inside_polygon(x, y, star):
                    fg += 1
    n = SAMPLES * SAMPLES
    if bg == 0:
        return (0, 0, 0, 0)
    shade = 1 - 0.35 * py / size
    base = tuple(int(c * shade) for c in top)
    gold = (0xFF, 0xC8, 0x3D)
    t = fg / bg
    rgb = tuple(int(b * (1 - t) + g * t) for b, g in zip(base, gold))
    return rgb + (int(255 * bg / n),)


def png(width, height, rows):
    def chunk(tag, data):
        return struct.pack(">I", len(data)) + tag + data + struct.pack(">I", zlib.crc32(tag + data) & 0xFFFFFFFF)

    raw = b"".join(b"\x00" + bytes(v for p in row for v in p) for row in rows)
    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")


def main():
    if len(sys.argv) not in (2, 3):
        sys.exit(__doc__)
    size = int(sys.argv[2]) if len(sys.argv) == 3 else SIZE
    star = star_points(SIZE / 2, SIZE / 2 + 3, 36, 15)
    rows = [[pixel(x, y, star, size) for x in range(size)] for y in range(size)]
    with open(sys.argv[1], "wb") as out:
        out.write(png(size, size, rows))


if __name__ == "__main__":
    main()
