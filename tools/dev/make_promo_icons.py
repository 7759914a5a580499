#!/usr/bin/env python3
"""Draws the demo promotion catalogue's game icons (assets/resources/Promo/iconNN.png) and writes the
catalogue (assets/streaming/promo/games.txt). Plain Python: zlib-compressed RGBA PNGs, 2x2 supersampled."""
import math
import os
import struct
import zlib

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "assets")
SIZE = 192

GAMES = [
    ("Word Comet", "#FF6B6B", "#C0392B", "star"),
    ("Tile Harbor", "#4ECDC4", "#1A7F8E", "diamond"),
    ("Flag Sprint", "#FFD166", "#E07A1F", "triangle"),
    ("Puzzle Orbit", "#9B5DE5", "#5A2A9E", "ring"),
    ("Quiz Lantern", "#06D6A0", "#118A65", "circle"),
    ("Block Meadow", "#118AB2", "#073B6B", "square"),
    ("Color Crush", "#F15BB5", "#9C1F6E", "heart"),
    ("Math Rapids", "#00BBF9", "#0061A8", "plus"),
    ("Brain Sparks", "#FEE440", "#C9A100", "bolt"),
    ("Logo Hunt", "#8AC926", "#3F7D0F", "hexagon"),
    ("Sky Letters", "#FF924C", "#B8470F", "moon"),
    ("Pixel Bay", "#6A4C93", "#33204F", "grid"),
]


def hex_color(h):
    return tuple(int(h[i:i + 2], 16) for i in (1, 3, 5))


def inside_shape(kind, x, y):
    """x, y in -1..1 (y up)."""
    r = math.hypot(x, y)
    a = math.atan2(y, x)
    if kind == "circle":
        return r < 0.55
    if kind == "ring":
        return 0.33 < r < 0.58
    if kind == "square":
        return abs(x) < 0.45 and abs(y) < 0.45
    if kind == "diamond":
        return abs(x) + abs(y) < 0.62
    if kind == "triangle":
        return y > -0.42 and abs(x) < (0.55 - y) * 0.62 and y < 0.55
    if kind == "plus":
        return (abs(x) < 0.17 and abs(y) < 0.55) or (abs(y) < 0.17 and abs(x) < 0.55)
    if kind == "star":
        return r < 0.62 * star_radius(a)
    if kind == "heart":
        hx, hy = x * 1.25, y * 1.25 + 0.15
        return (hx * hx + hy * hy - 0.35) ** 3 - hx * hx * hy ** 3 < 0
    if kind == "bolt":
        pts = [(0.15, 0.6), (-0.35, -0.05), (-0.02, -0.05), (-0.15, -0.6), (0.35, 0.08), (0.02, 0.08)]
        return in_polygon(pts, x, y)
    if kind == "hexagon":
        return max(abs(x) * 0.866 + abs(y) * 0.5, abs(y)) < 0.52
    if kind == "moon":
        return r < 0.55 and math.hypot(x - 0.25, y - 0.15) > 0.42
    if kind == "grid":
        return abs(x) < 0.5 and abs(y) < 0.5 and (int((x + 0.5) / 0.25) + int((y + 0.5) / 0.25)) % 2 == 0
    return False


def star_radius(a):
    seg = 2 * math.pi / 5
    t = ((a - math.pi / 2) % seg) / seg  # 0 at a point, 0.5 between points
    return 0.45 + 0.55 * abs(1 - 2 * t) ** 1.6


def in_polygon(pts, x, y):
    inside = False
    for i in range(len(pts)):
        x1, y1 = pts[i]
        x2, y2 = pts[(i + 1) % len(pts)]
        if (y1 > y) != (y2 > y) and x < (x2 - x1) * (y - y1) / (y2 - y1) + x1:
            inside = not inside
    return inside


def icon(top, bottom, kind):
    top, bottom = hex_color(top), hex_color(bottom)
    rows = []
    for py in range(SIZE):
        row = bytearray()
        for px in range(SIZE):
            acc = [0.0, 0.0, 0.0, 0.0]
            for sy in (0.25, 0.75):
                for sx in (0.25, 0.75):
                    u = (px + sx) / SIZE * 2 - 1
                    v = 1 - (py + sy) / SIZE * 2
                    # rounded square card
                    qx, qy = max(abs(u) - 0.72, 0), max(abs(v) - 0.72, 0)
                    if math.hypot(qx, qy) > 0.24:
                        continue
                    t = (1 - v) / 2
                    c = [top[i] * (1 - t) + bottom[i] * t for i in range(3)]
                    glow = max(0.0, 1 - math.hypot(u + 0.3, v - 0.4) / 1.2) * 40
                    c = [min(255, ch + glow) for ch in c]
                    if inside_shape(kind, u, v - 0.02):
                        c = [255, 255, 255]
                    elif inside_shape(kind, u - 0.04, v + 0.06):
                        c = [ch * 0.7 for ch in c]  # soft drop shadow
                    for i in range(3):
                        acc[i] += c[i]
                    acc[3] += 255
            n = 4
            alpha = acc[3] / n
            if alpha > 0:
                cov = acc[3] / 255
                row += bytes([int(acc[0] / cov), int(acc[1] / cov), int(acc[2] / cov), int(alpha)])
            else:
                row += bytes(4)
        rows.append(bytes(row))
    return png(rows)


def png(rows):
    raw = b"".join(b"\x00" + r for r in rows)

    def chunk(tag, data):
        return struct.pack(">I", len(data)) + tag + data + struct.pack(">I", zlib.crc32(tag + data) & 0xFFFFFFFF)

    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", SIZE, SIZE, 8, 6, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def main():
    lines = []
    for i, (name, top, bottom, kind) in enumerate(GAMES):
        with open(os.path.join(ROOT, "resources", "Promo", "icon%02d.png" % i), "wb") as f:
            f.write(icon(top, bottom, kind))
        slug = name.lower().replace(" ", "-")
        lines += ["assets://resources/Promo/icon%02d.png" % i, "https://quellmor.example/games/" + slug, name]
    with open(os.path.join(ROOT, "streaming", "promo", "games.txt"), "w") as f:
        f.write("\n".join(lines))


if __name__ == "__main__":
    main()
