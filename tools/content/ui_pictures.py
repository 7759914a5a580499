#!/usr/bin/env python3
"""Draws the pictures of the game's own look under assets/resources/UI/:

    Logo.png          the title "STELLAPIX" (main menu and category list)
    Lock.png          the mark of a locked category
    Done.png          the mark of a finished category
    ScratchCover.png  the surface of a scratch level, a silver scratch card

    python3 tools/content/ui_pictures.py [assets/resources/UI]

Needs Pillow (Debian: python3-pil) and the bundled font assets/fonts/DejaVuSans-Bold.ttf. Everything
is drawn four times larger and scaled down, so the edges are smooth. The output does not change from
run to run (the card's grain comes from a fixed seed).
"""
import math
import os
import random
import sys

from PIL import Image, ImageDraw, ImageFilter, ImageFont

HERE = os.path.dirname(os.path.abspath(__file__))
FONT = os.path.join(HERE, "..", "..", "assets", "fonts", "DejaVuSans-Bold.ttf")
SS = 4  # supersampling

GOLD_TOP = (255, 226, 110)
GOLD_BOTTOM = (243, 156, 18)
NAVY = (20, 32, 58)


def star(cx, cy, outer, inner, turn=-math.pi / 2):
    points = []
    for i in range(10):
        r = outer if i % 2 == 0 else inner
        a = turn + i * math.pi / 5
        points.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return points


def vertical_gradient(size, top, bottom):
    w, h = size
    column = Image.new("RGBA", (1, h))
    for y in range(h):
        t = y / max(1, h - 1)
        column.putpixel((0, y), tuple(int(top[i] + (bottom[i] - top[i]) * t) for i in range(3)) + (255,))
    return column.resize((w, h))


def logo():
    w, h = 1000 * SS, 240 * SS
    font = ImageFont.truetype(FONT, 132 * SS)
    text = "STELLAPIX"
    box = font.getbbox(text)
    tw, th = box[2] - box[0], box[3] - box[1]
    ox, oy = (w - tw) // 2 - box[0], (h - th) // 2 - box[1] + 6 * SS

    mask = Image.new("L", (w, h), 0)
    ImageDraw.Draw(mask).text((ox, oy), text, font=font, fill=255)
    outline = mask.filter(ImageFilter.MaxFilter(2 * 7 * SS + 1))

    out = Image.new("RGBA", (w, h), (0, 0, 0, 0))
    shadow = Image.new("RGBA", (w, h), (5, 8, 20, 150))
    out.paste(shadow, (0, 10 * SS), outline.filter(ImageFilter.GaussianBlur(5 * SS)))
    out.paste(Image.new("RGBA", (w, h), NAVY + (255,)), (0, 0), outline)
    out.paste(vertical_gradient((w, h), GOLD_TOP, GOLD_BOTTOM), (0, 0), mask)
    # A light band across the upper half of the letters, as on a glossy badge.
    gloss = Image.new("L", (w, h), 0)
    ImageDraw.Draw(gloss).rectangle((0, oy + box[1], w, oy + box[1] + th * 0.42), fill=70)
    out.paste(Image.new("RGBA", (w, h), (255, 255, 255, 255)), (0, 0), multiply(gloss, mask))

    draw = ImageDraw.Draw(out)
    left, right = (ox + box[0]) // SS, (ox + box[2]) // SS
    top, bottom = (oy + box[1]) // SS, (oy + box[3]) // SS
    for cx, cy, r in ((left - 44, top + 8, 26), (right + 40, top + 14, 20), (right + 22, bottom - 6, 13),
                      (left - 26, bottom - 10, 12)):
        draw.polygon(star(cx * SS, cy * SS, r * SS, r * SS * 0.45), fill=GOLD_TOP + (255,), outline=NAVY + (255,),
                     width=3 * SS)
    return out.resize((w // SS, h // SS), Image.LANCZOS)


def multiply(a, b):
    return Image.frombytes("L", a.size, bytes(x * y // 255 for x, y in zip(a.tobytes(), b.tobytes())))


def lock():
    s = 96 * SS
    out = Image.new("RGBA", (s, s), (0, 0, 0, 0))
    d = ImageDraw.Draw(out)
    d.ellipse((2 * SS, 2 * SS, s - 2 * SS, s - 2 * SS), fill=NAVY + (235,))
    d.arc((30 * SS, 18 * SS, 66 * SS, 56 * SS), 180, 360, fill=(216, 222, 232, 255), width=8 * SS)
    d.line((34 * SS, 37 * SS, 34 * SS, 46 * SS), fill=(216, 222, 232, 255), width=8 * SS)
    d.line((62 * SS, 37 * SS, 62 * SS, 46 * SS), fill=(216, 222, 232, 255), width=8 * SS)
    d.rounded_rectangle((24 * SS, 42 * SS, 72 * SS, 78 * SS), radius=7 * SS, fill=(255, 200, 61, 255))
    d.ellipse((43 * SS, 52 * SS, 53 * SS, 62 * SS), fill=NAVY + (255,))
    d.rectangle((46 * SS, 58 * SS, 50 * SS, 70 * SS), fill=NAVY + (255,))
    return out.resize((96, 96), Image.LANCZOS)


def done():
    s = 96 * SS
    out = Image.new("RGBA", (s, s), (0, 0, 0, 0))
    d = ImageDraw.Draw(out)
    d.ellipse((2 * SS, 2 * SS, s - 2 * SS, s - 2 * SS), fill=(255, 255, 255, 255))
    d.ellipse((8 * SS, 8 * SS, s - 8 * SS, s - 8 * SS), fill=(47, 191, 113, 255))
    d.line(((27 * SS, 50 * SS), (42 * SS, 65 * SS), (70 * SS, 33 * SS)), fill=(255, 255, 255, 255), width=11 * SS,
           joint="curve")
    return out.resize((96, 96), Image.LANCZOS)


def scratch_cover():
    n = 512
    rng = random.Random(7)
    out = vertical_gradient((n, n), (206, 212, 224), (150, 158, 174))
    # A diagonal sheen, brightest along one band, as light on foil.
    sheen = Image.new("L", (n, n), 0)
    px = sheen.load()
    for y in range(n):
        for x in range(n):
            t = (x + y) / (2 * n)
            px[x, y] = int(90 * math.exp(-((t - 0.38) / 0.12) ** 2) + 40 * math.exp(-((t - 0.72) / 0.06) ** 2))
    out.paste(Image.new("RGBA", (n, n), (255, 255, 255, 255)), (0, 0), sheen)
    # Fine grain, so the surface reads as a printed metallic coat rather than a flat grey.
    grain = Image.new("RGBA", (n, n), (0, 0, 0, 0))
    gp = grain.load()
    for _ in range(n * n // 6):
        x, y = rng.randrange(n), rng.randrange(n)
        v = rng.choice((255, 90))
        gp[x, y] = (v, v, v, rng.randrange(20, 55))
    out.alpha_composite(grain)
    # A repeating pattern of faint stars and a few coins, the card's print.
    big = Image.new("RGBA", (n * SS, n * SS), (0, 0, 0, 0))
    d = ImageDraw.Draw(big)
    step = 128
    for row in range(5):
        for col in range(5):
            cx = (col * step + (step // 2 if row % 2 else 0)) * SS
            cy = (row * step) * SS
            d.polygon(star(cx, cy, 26 * SS, 11 * SS), fill=(255, 255, 255, 70))
    out.alpha_composite(big.resize((n, n), Image.LANCZOS))
    return out


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.join(HERE, "..", "..", "assets", "resources", "UI")
    os.makedirs(folder, exist_ok=True)
    for name, draw in (("Logo", logo), ("Lock", lock), ("Done", done), ("ScratchCover", scratch_cover)):
        draw().save(os.path.join(folder, name + ".png"), optimize=True)


if __name__ == "__main__":
    main()
