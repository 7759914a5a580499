#!/usr/bin/env python3
"""Draws the tutorial's pointer arrow (assets/resources/Tutorial/arrow.png): a bold arrow pointing up,
amber with a dark outline so it reads on light and dark pictures alike. Standard library only."""
import math
import struct
import sys
import zlib

W, H = 128, 160
OUTLINE = 9.0
FILL = (255, 200, 61)
EDGE = (58, 46, 92)
# Head from the tip down to y=78, shaft 54 wide below it; y grows downwards.
POLY = [(64, 4), (124, 80), (88, 80), (88, 156), (40, 156), (40, 80), (4, 80)]


def inside(x, y):
    hit = False
    for i in range(len(POLY)):
        (x1, y1), (x2, y2) = POLY[i], POLY[(i + 1) % len(POLY)]
        if (y1 > y) != (y2 > y) and x < x1 + (y - y1) * (x2 - x1) / (y2 - y1):
            hit = not hit
    return hit


def edge_distance(x, y):
    best = 1e9
    for i in range(len(POLY)):
        (x1, y1), (x2, y2) = POLY[i], POLY[(i + 1) % len(POLY)]
        dx, dy = x2 - x1, y2 - y1
        t = max(0.0, min(1.0, ((x - x1) * dx + (y - y1) * dy) / (dx * dx + dy * dy)))
        best = min(best, math.hypot(x - (x1 + t * dx), y - (y1 + t * dy)))
    return best


def pixel(px, py, n=4):
    r = g = b = a = 0.0
    for sy in range(n):
        for sx in range(n):
            x, y = px + (sx + 0.5) / n, py + (sy + 0.5) / n
            if not inside(x, y):
                continue
            c = EDGE if edge_distance(x, y) < OUTLINE else FILL
            r, g, b, a = r + c[0], g + c[1], b + c[2], a + 1
    if a == 0:
        return (0, 0, 0, 0)
    return (round(r / a), round(g / a), round(b / a), round(255 * a / (n * n)))


def png(rows):
    raw = b"".join(b"\0" + bytes(v for p in row for v in p) for row in rows)

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", W, H, 8, 6, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


if __name__ == "__main__":
    out = sys.argv[1] if len(sys.argv) > 1 else "assets/resources/Tutorial/arrow.png"
    with open(out, "wb") as f:
        f.write(png([[pixel(x, y) for x in range(W)] for y in range(H)]))
