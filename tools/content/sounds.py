"""Synthesizes the game's sound effects and its music loop with the standard library only.

Every sound is built from a fixed random seed, so a rerun writes byte-identical files and git
only sees a change when the recipe changes.
"""

import math
import random
import struct
import wave

RATE = 44100

BELL = [(1, 1.0), (2, 0.35), (3, 0.12), (4.2, 0.06)]
# Band-limited classic waves: a few partials of the ideal shape sound the same and never alias.
SHAPES = {
    "sine": [(1, 1.0)],
    "square": [(k, 1.0 / k) for k in (1, 3, 5, 7, 9, 11)],
    "triangle": [(k, (-1) ** (i % 2) / (k * k)) for i, k in enumerate((1, 3, 5, 7))],
}
BRASS = [(1, 1.0), (2, 0.6), (3, 0.45), (4, 0.3), (5, 0.18), (6, 0.1)]
MELLOW = [(1, 1.0), (2, 0.2), (3, 0.05)]


def _mix(dst, src, at_seconds=0.0, gain=1.0):
    start = int(at_seconds * RATE)
    if start + len(src) > len(dst):
        dst.extend([0.0] * (start + len(src) - len(dst)))
    for i, v in enumerate(src):
        dst[start + i] += v * gain
    return dst


def _envelope(n, attack, curve=4.0):
    """Linear attack, then an exponential release that reaches silence at the note's end."""
    a = max(1, int(attack * RATE))
    out = []
    for i in range(n):
        if i < a:
            out.append(i / a)
        else:
            t = (i - a) / max(1, n - a)
            out.append(math.exp(-curve * t) * (1.0 - t))
    return out


def _osc(freq_at, seconds, shape="sine", harmonics=None):
    """An oscillator whose frequency may change over time (freq_at: t in [0,1] -> Hz)."""
    if harmonics is None:
        harmonics = SHAPES[shape]
    n = int(seconds * RATE)
    out = []
    phase = 0.0
    for i in range(n):
        f = freq_at(i / max(1, n - 1)) if callable(freq_at) else freq_at
        phase += f / RATE
        # Harmonics above the Nyquist frequency would fold back as harsh, out-of-tune partials.
        out.append(sum(a * math.sin(2 * math.pi * k * phase) for k, a in harmonics if k * f < RATE / 2))
    return out


def _note(freq, seconds, shape="sine", attack=0.005, curve=4.0, harmonics=None):
    wave_ = _osc(freq, seconds, shape, harmonics)
    env = _envelope(len(wave_), attack, curve)
    return [w * e for w, e in zip(wave_, env)]


def _noise(seconds, rng, lowpass=1.0):
    """White noise through a one-pole low-pass; lowpass in (0, 1], smaller is darker."""
    out = []
    y = 0.0
    for _ in range(int(seconds * RATE)):
        y += lowpass * (rng.uniform(-1.0, 1.0) - y)
        out.append(y)
    return out


def _shape(samples, env):
    return [s * e for s, e in zip(samples, env)]


def _soft_clip(samples, drive=1.5):
    return [math.tanh(drive * s) for s in samples]


def _normalize(samples, peak):
    top = max((abs(s) for s in samples), default=0.0)
    if top == 0.0:
        return samples
    return [s * peak / top for s in samples]


def _fade_ends(samples, seconds=0.004):
    """Short fades stop clicks where a clip starts or is cut."""
    n = min(len(samples) // 2, int(seconds * RATE))
    for i in range(n):
        g = i / n
        samples[i] *= g
        samples[-1 - i] *= g
    return samples


def _hz(note):
    """Note name like 'C5' or 'F#4' -> frequency."""
    names = {"C": -9, "D": -7, "E": -5, "F": -4, "G": -2, "A": 0, "B": 2}
    semis = names[note[0]]
    rest = note[1:]
    if rest.startswith("#"):
        semis += 1
        rest = rest[1:]
    elif rest.startswith("b"):
        semis -= 1
        rest = rest[1:]
    octave = int(rest)
    return 440.0 * 2 ** ((semis + 12 * (octave - 4)) / 12)


def blup():
    s = _note(lambda t: 260 + 700 * t ** 0.6, 0.11, attack=0.003, curve=3.0)
    return _normalize(s, 0.75)


def wrong():
    out = []
    for f, at in ((180, 0.0), (150, 0.16)):
        buzz = _note(lambda t, f=f: f * (1 - 0.06 * t), 0.16, harmonics=BRASS, attack=0.004, curve=1.5)
        _mix(out, _soft_clip(buzz, 2.0), at)
    return _normalize(out, 0.4)


def delete(rng):
    sweep = _note(lambda t: 900 - 650 * t, 0.12, "triangle", attack=0.002, curve=3.5)
    hiss = _shape(_noise(0.12, rng, 0.35), _envelope(int(0.12 * RATE), 0.002, 6.0))
    return _normalize(_mix(sweep, hiss, 0.0, 0.35), 0.6)


def start():
    out = []
    for k, n in enumerate(("C5", "E5", "G5", "C6")):
        _mix(out, _note(_hz(n), 0.35, harmonics=BELL, curve=5.0), 0.07 * k, 0.7)
    return _normalize(out, 0.7)


def coins():
    out = []
    _mix(out, _note(_hz("B5"), 0.09, "square", attack=0.002, curve=1.0), 0.0, 0.5)
    _mix(out, _note(_hz("E6"), 0.35, "square", attack=0.002, curve=4.0), 0.08, 0.5)
    _mix(out, _note(_hz("E7"), 0.3, harmonics=BELL, curve=6.0), 0.08, 0.25)
    return _normalize(out, 0.6)


def trill():
    out = []
    notes = ("E6", "G6") * 5 + ("C7",)
    for k, n in enumerate(notes):
        length = 0.5 if k == len(notes) - 1 else 0.07
        _mix(out, _note(_hz(n), length + 0.05, "triangle", attack=0.003, curve=3.0), 0.045 * k, 0.6)
    return _normalize(out, 0.65)


def error():
    out = []
    _mix(out, _note(_hz("G4"), 0.22, harmonics=MELLOW, curve=2.0), 0.0)
    _mix(out, _note(lambda t: _hz("D4") * (1 - 0.03 * t), 0.4, harmonics=MELLOW, curve=3.0), 0.18)
    return _normalize(out, 0.7)


def pixelate(rng):
    out = []
    steps = [rng.choice((0, 3, 5, 7, 10, 12)) for _ in range(8)]
    for k, st in enumerate(steps):
        f = 440.0 * 2 ** ((st + 12) / 12)
        _mix(out, _note(f, 0.04, "square", attack=0.001, curve=1.0), 0.03 * k, 0.4)
    return _normalize(out, 0.35)


def start_aim():
    s = _note(lambda t: 180 * 2 ** (2.6 * t), 0.32, "triangle", attack=0.04, curve=1.2)
    wobble = _osc(lambda t: 12.0, 0.32)
    s = [v * (0.8 + 0.2 * w) for v, w in zip(s, wobble)]
    return _normalize(s, 0.55)


def shot(rng):
    crack = _shape(_noise(0.2, rng, 0.9), _envelope(int(0.2 * RATE), 0.001, 12.0))
    thump = _note(lambda t: 140 - 90 * t, 0.2, attack=0.001, curve=6.0)
    return _normalize(_mix(crack, thump, 0.0, 1.2), 0.8)


def miss(rng):
    n = int(0.35 * RATE)
    env = [math.sin(math.pi * i / n) ** 2 for i in range(n)]
    whoosh = _shape(_noise(0.35, rng, 0.12), env)
    tail = _note(lambda t: 500 - 300 * t, 0.3, "sine", attack=0.05, curve=3.0)
    return _normalize(_mix(whoosh, tail, 0.05, 0.15), 0.55)


def finish():
    out = []
    line = (("C5", 0.0, 0.16), ("E5", 0.15, 0.16), ("G5", 0.3, 0.16), ("C6", 0.45, 0.9))
    for n, at, length in line:
        _mix(out, _note(_hz(n), length, harmonics=BRASS, attack=0.015, curve=2.5), at, 0.5)
    for n in ("C5", "E5", "G5"):
        _mix(out, _note(_hz(n), 0.9, harmonics=MELLOW, attack=0.02, curve=2.5), 0.45, 0.3)
    return _normalize(_soft_clip(out, 1.2), 0.7)


def loose():
    out = []
    line = (("G4", 0.0, 0.3), ("F#4", 0.3, 0.3), ("F4", 0.6, 0.3))
    for n, at, length in line:
        _mix(out, _note(_hz(n), length, harmonics=BRASS, attack=0.02, curve=1.5), at, 0.5)
    base = _hz("E4")
    last = _note(lambda t: base * (1 + 0.012 * math.sin(2 * math.pi * 5.5 * t * 0.9)), 0.9,
                 harmonics=BRASS, attack=0.02, curve=2.0)
    _mix(out, last, 0.9, 0.5)
    return _normalize(_soft_clip(out, 1.2), 0.6)


def firework(rng):
    out = []
    whistle = _note(lambda t: 900 + 1400 * t, 0.45, "sine", attack=0.05, curve=0.8)
    _mix(out, whistle, 0.0, 0.25)
    bang = _shape(_noise(0.5, rng, 0.5), _envelope(int(0.5 * RATE), 0.002, 8.0))
    _mix(out, bang, 0.45, 1.0)
    _mix(out, _note(lambda t: 90 - 40 * t, 0.4, attack=0.002, curve=5.0), 0.45, 0.8)
    for _ in range(45):
        at = 0.55 + rng.uniform(0.0, 0.9)
        pop = _shape(_noise(0.012, rng, 1.0), _envelope(int(0.012 * RATE), 0.0005, 5.0))
        _mix(out, pop, at, rng.uniform(0.15, 0.45))
    return _normalize(out, 0.75)


def menus(rng):
    out = []
    swish = _shape(_noise(0.12, rng, 0.2), [math.sin(math.pi * i / int(0.12 * RATE)) for i in range(int(0.12 * RATE))])
    _mix(out, swish, 0.0, 0.25)
    _mix(out, _note(_hz("A5"), 0.25, harmonics=BELL, curve=5.0), 0.02, 0.5)
    _mix(out, _note(_hz("E6"), 0.3, harmonics=BELL, curve=5.0), 0.08, 0.4)
    return _normalize(out, 0.55)


def rain(rng):
    """Soft rain for a lost level: a light hiss that swells and fades, full of small drops."""
    seconds = 3.0
    n = int(seconds * RATE)
    swell = [min(1.0, i / (0.4 * RATE), ((n - i) / (1.4 * RATE)) ** 2) for i in range(n)]
    # Rain hisses in the middle and upper range; a rumble below a few hundred hertz reads as wind.
    hiss = _noise(seconds, rng, 0.45)
    low = 0.0
    bed = []
    for v in hiss:
        low += 0.03 * (v - low)
        bed.append(v - low)
    out = _shape(bed, swell)
    for _ in range(260):
        at = rng.uniform(0.02, seconds - 0.2)
        length = rng.uniform(0.003, 0.012)
        tick = _shape(_noise(length, rng, rng.uniform(0.3, 0.9)), _envelope(int(length * RATE), 0.0005, 7.0))
        _mix(out, tick, at, rng.uniform(0.3, 1.0) * swell[int(at * RATE)])
    for _ in range(18):
        # A drop into water rings at a pitch that rises as its bubble closes.
        at = rng.uniform(0.1, seconds - 0.6)
        f0 = rng.uniform(900.0, 1700.0)
        plink = _note(lambda t, f0=f0: f0 * (1 + 0.5 * t), 0.04, attack=0.002, curve=5.0)
        _mix(out, plink, at, rng.uniform(0.25, 0.5) * swell[int(at * RATE)])
    return _normalize(out, 0.45)

def chime():
    out = []
    for k, n in enumerate(("G5", "B5", "D6", "G6")):
        _mix(out, _note(_hz(n), 0.8, harmonics=BELL, curve=4.0), 0.12 * k, 0.5)
    return _normalize(out, 0.6)


def effects():
    """Name -> samples for every effect the sound player's table names."""
    rng = random.Random(20261222)
    return {
        "blup": blup(),
        "wrong": wrong(),
        "delete": delete(rng),
        "start": start(),
        "coins": coins(),
        "trill": trill(),
        "error": error(),
        "pixelate": pixelate(rng),
        "startAim": start_aim(),
        "shot": shot(rng),
        "miss": miss(rng),
        "finish": finish(),
        "loose": loose(),
        "firework": firework(rng),
        "menus": menus(rng),
        "rain": rain(rng),
    }


def extra_tracks():
    """Clips for the resource folder that extra sounds are added from at run time."""
    return {"chime": chime()}


def _pluck(freq, seconds, rng, damping=0.996):
    """Karplus-Strong string: a soft, guitar/harp-like note that costs almost nothing."""
    period = max(2, int(RATE / freq))
    buf = [rng.uniform(-1.0, 1.0) for _ in range(period)]
    # A darker excitation keeps the loop gentle.
    for _ in range(4):
        buf = [(buf[i] + buf[i - 1]) * 0.5 for i in range(period)]
    out = []
    idx = 0
    attack = int(0.004 * RATE)
    lp = 0.0
    for i in range(int(seconds * RATE)):
        nxt = (idx + 1) % period
        v = buf[idx]
        buf[idx] = damping * 0.5 * (buf[idx] + buf[nxt])
        lp += 0.35 * (v - lp)
        out.append(lp * min(1.0, i / attack))
        idx = nxt
    return out


def _mix_wrapped(dst, src, at_seconds, gain):
    """Mixes into a loop buffer: what runs past the end continues at its start."""
    n = len(dst)
    start = int(at_seconds * RATE)
    for i, v in enumerate(src):
        dst[(start + i) % n] += v * gain


def music_loop():
    """A gentle ~26 s loop: soft pad chords, a plucked arpeggio and a quiet bass at 74 BPM."""
    rng = random.Random(7)
    beat = 60.0 / 74.0
    bar = 4 * beat
    progression = [
        ("C4", "E4", "G4", "C3"),
        ("A3", "C4", "E4", "A2"),
        ("F3", "A3", "C4", "F2"),
        ("G3", "B3", "D4", "G2"),
        ("C4", "E4", "G4", "C3"),
        ("E3", "G3", "B3", "E2"),
        ("F3", "A3", "C4", "F2"),
        ("G3", "B3", "D4", "G2"),
    ]
    length = bar * len(progression)
    out = [0.0] * int(length * RATE)
    arp_pattern = (0, 1, 2, 1, 0, 2, 1, 2)
    for b, chord in enumerate(progression):
        t0 = b * bar
        for n in chord[:3]:
            pad = _osc(_hz(n), bar + 0.8, harmonics=MELLOW)
            m = len(pad)
            a = int(0.6 * RATE)
            r = int(0.9 * RATE)
            env = [min(1.0, i / a, (m - i) / r) for i in range(m)]
            _mix_wrapped(out, _shape(pad, env), t0, 0.06)
        _mix_wrapped(out, _note(_hz(chord[3]), bar * 0.95, harmonics=MELLOW, attack=0.03, curve=2.0), t0, 0.22)
        for k, idx in enumerate(arp_pattern):
            f = _hz(chord[idx]) * 2
            _mix_wrapped(out, _pluck(f, 1.2, rng), t0 + k * beat / 2, 0.16)
        if b % 2 == 1:
            top = _hz(chord[2]) * 4
            _mix_wrapped(out, _note(top, 1.6, harmonics=BELL, curve=4.0), t0 + 2 * beat, 0.05)
    return _normalize(out, 0.35)


def write_wav(path, samples, fade=True):
    """16-bit mono WAV. Loops pass fade=False: their buffer already wraps around seamlessly."""
    samples = _fade_ends(list(samples)) if fade else samples
    frames = b"".join(struct.pack("<h", int(max(-1.0, min(1.0, s)) * 32767)) for s in samples)
    with wave.open(str(path), "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(frames)
