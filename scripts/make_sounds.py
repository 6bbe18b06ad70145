#!/usr/bin/env python3
"""Writes every sound of the game into content/sounds/ from the recipes below.

Each sound is built from sine partials, filtered noise and envelopes, with a fixed random
seed per sound, so a run writes the same bytes every time: the files in the repository are
this script's output and `make_sounds.py --check` says whether they still are. Python's
standard library only (wave, math, random, struct).

Loops (engines, hydraulics, drill, ambient bed) last a whole number of their base periods
and crossfade their noise across the seam, so they repeat without a click.

    python3 scripts/make_sounds.py            # write content/sounds/*.wav
    python3 scripts/make_sounds.py --check    # exit 1 if a file differs from its recipe
    python3 scripts/make_sounds.py --out DIR  # write elsewhere
"""

import argparse
import io
import math
import os
import random
import struct
import sys
import wave

RATE = 22050
TAU = 2.0 * math.pi


def silence(seconds):
    return [0.0] * int(round(seconds * RATE))


def noise(n, rng):
    return [rng.uniform(-1.0, 1.0) for _ in range(n)]


def lowpass(x, cutoff):
    """One-pole low-pass at about `cutoff` Hz."""
    a = math.exp(-TAU * cutoff / RATE)
    y, out = 0.0, []
    for v in x:
        y = (1.0 - a) * v + a * y
        out.append(y)
    return out


def highpass(x, cutoff):
    low = lowpass(x, cutoff)
    return [v - l for v, l in zip(x, low)]


def bandpass(x, low, high):
    return lowpass(highpass(x, low), high)


def normalise(x, peak):
    top = max(1e-9, max(abs(v) for v in x))
    return [v * peak / top for v in x]


def mix(*tracks):
    n = max(len(t) for t in tracks)
    out = [0.0] * n
    for t in tracks:
        for i, v in enumerate(t):
            out[i] += v
    return out


def envelope(n, attack, release, hold_shape=1.0):
    """Attack and release in seconds; in between, a decay towards the end by `hold_shape`."""
    a, r = max(1, int(attack * RATE)), max(1, int(release * RATE))
    out = []
    for i in range(n):
        g = 1.0
        if i < a:
            g = i / a
        if i > n - r:
            g *= max(0.0, (n - i) / r)
        g *= 1.0 - (1.0 - hold_shape) * (i / n)
        out.append(g)
    return out


def grains(n, count, span, length, tau, rng):
    """`count` short noise bursts (stones, pebbles, snow crystals) starting at random in the
    first `span` samples, each `length` samples long and dying with time constant `tau`."""
    out = [0.0] * n
    for _ in range(count):
        at = rng.randrange(0, span)
        for k in range(length):
            if at + k < n:
                out[at + k] += rng.uniform(-1, 1) * math.exp(-k / tau)
    return out


def decay(n, seconds):
    return [math.exp(-i / (seconds * RATE)) for i in range(n)]


def times(x, g):
    return [a * b for a, b in zip(x, g)]


def tone(freq, seconds, partials=((1, 1.0),), phase=0.0):
    n = int(round(seconds * RATE))
    return [sum(amp * math.sin(TAU * freq * k * i / RATE + phase * k) for k, amp in partials)
            for i in range(n)]


def sweep(f0, f1, seconds):
    n = int(round(seconds * RATE))
    out, ph = [], 0.0
    for i in range(n):
        f = f0 + (f1 - f0) * i / n
        ph += TAU * f / RATE
        out.append(math.sin(ph))
    return out


def seamless(x, fade_seconds):
    """Folds the tail over the head so the last sample runs into the first."""
    f = int(fade_seconds * RATE)
    body, tail = x[:-f], x[-f:]
    for i in range(f):
        w = i / f
        body[i] = body[i] * w + tail[i] * (1.0 - w)
    return body


def diesel(firing_hz, seconds, seed, roughness, brightness):
    """An engine at idle: a firing pulse train through a low-pass, with a knock of noise on
    every firing. `firing_hz` times `seconds` must be whole for the loop to close."""
    rng = random.Random(seed)
    n = int(round(seconds * RATE)) + int(0.1 * RATE)
    out = []
    for i in range(n):
        t = i / RATE
        ph = (t * firing_hz) % 1.0
        pulse = math.exp(-ph * 9.0)  # each firing: a sharp rise, quick fall
        knock = rng.uniform(-1.0, 1.0) * pulse * roughness
        hum = 0.5 * math.sin(TAU * firing_hz * 0.5 * t) + 0.3 * math.sin(TAU * firing_hz * 2 * t)
        out.append(pulse + knock + 0.35 * hum)
    out = lowpass(highpass(out, 20.0), brightness)
    return normalise(seamless(out, 0.1), 0.8)


def hydraulics(seed):
    rng = random.Random(seed)
    n = RATE + int(0.1 * RATE)
    hiss = bandpass(noise(n, rng), 900.0, 3500.0)
    whine = [0.35 * math.sin(TAU * 310 * i / RATE) + 0.15 * math.sin(TAU * 620 * i / RATE)
             for i in range(n)]
    ripple = [0.8 + 0.2 * math.sin(TAU * 25 * i / RATE) for i in range(n)]
    out = times(mix(normalise(hiss, 0.6), whine), ripple)
    return normalise(seamless(out, 0.1), 0.6)


def dig(seed):
    rng = random.Random(seed)
    n = int(0.8 * RATE)
    crunch = times(bandpass(noise(n, rng), 200.0, 2500.0), decay(n, 0.18))
    stones = grains(n, 40, n // 2, 200, 25.0, rng)  # stones against the teeth
    thump = times(tone(55, 0.8), decay(n, 0.08))
    return normalise(mix(normalise(crunch, 0.7), normalise(stones, 0.35), thump), 0.85)


def dump(seed):
    rng = random.Random(seed)
    n = int(1.4 * RATE)
    pour = times(lowpass(noise(n, rng), 700.0), envelope(n, 0.15, 0.5, 0.6))
    pebbles = grains(n, 90, int(n * 0.8), 160, 18.0, rng)
    rumble = times(tone(42, 1.4, ((1, 1.0), (2, 0.4))), envelope(n, 0.2, 0.6, 0.4))
    return normalise(mix(normalise(pour, 0.7), normalise(highpass(pebbles, 800.0), 0.3),
                         normalise(rumble, 0.35)), 0.85)


def clank(seconds, base, seed, ring):
    """Steel on steel: inharmonic partials that ring and die."""
    rng = random.Random(seed)
    n = int(seconds * RATE)
    partials = [(base * r, a) for r, a in ((1.0, 1.0), (2.76, 0.6), (5.40, 0.4), (8.93, 0.25))]
    out = [0.0] * n
    for f, a in partials:
        d = ring / (1.0 + f / 1000.0)
        ph = rng.uniform(0, TAU)
        for i in range(n):
            out[i] += a * math.sin(TAU * f * i / RATE + ph) * math.exp(-i / (d * RATE))
    hit = times(noise(n, rng), decay(n, 0.01))
    return mix(out, normalise(hit, 0.5))


def magnet_catch(seed):
    n = int(0.9 * RATE)
    hum = times(tone(100, 0.9, ((1, 1.0), (3, 0.3))), envelope(n, 0.05, 0.3, 0.5))
    out = mix(normalise(clank(0.9, 420.0, seed, 0.25), 0.8), normalise(hum, 0.25))
    return normalise(out, 0.85)


def magnet_release(seed):
    n = int(0.8 * RATE)
    hum = times(tone(100, 0.8, ((1, 1.0), (3, 0.3))), [max(0.0, 1 - i / (0.15 * RATE)) for i in range(n)])
    drop = [0.0] * int(0.25 * RATE) + clank(0.55, 300.0, seed, 0.18)
    return normalise(mix(normalise(hum, 0.3), normalise(drop, 0.7)), 0.8)


def snow(seed):
    rng = random.Random(seed)
    n = int(1.0 * RATE)
    swish = times(bandpass(noise(n, rng), 1200.0, 6000.0), envelope(n, 0.12, 0.45, 0.7))
    crunch = grains(n, 120, int(n * 0.85), 60, 10.0, rng)
    return normalise(mix(normalise(swish, 0.5), normalise(lowpass(crunch, 3000.0), 0.45)), 0.75)


def tree_fall(seed):
    rng = random.Random(seed)
    creak_n = int(0.9 * RATE)
    wobble = [1.0 + 0.04 * math.sin(TAU * 7 * i / RATE) for i in range(creak_n)]
    creak, ph = [], 0.0
    for i in range(creak_n):
        f = (180.0 - 90.0 * i / creak_n) * wobble[i]
        ph += f / RATE
        creak.append(((ph % 1.0) * 2.0 - 1.0) * (0.5 + 0.5 * rng.random()))
    creak = times(bandpass(creak, 150.0, 1800.0), envelope(creak_n, 0.2, 0.1))
    crash_n = int(1.4 * RATE)
    rustle = times(bandpass(noise(crash_n, rng), 500.0, 5000.0), decay(crash_n, 0.35))
    thud = times(tone(48, 1.4, ((1, 1.0), (2, 0.5))), decay(crash_n, 0.18))
    crash = mix(normalise(rustle, 0.6), normalise(thud, 0.9))
    return normalise(normalise(creak, 0.45) + crash, 0.9)


def drill(seed):
    rng = random.Random(seed)
    n = RATE + int(0.1 * RATE)
    blows = []
    for i in range(n):
        ph = (i / RATE * 18.0) % 1.0
        blows.append(math.exp(-ph * 14.0) * rng.uniform(-1, 1))
    motor = [0.3 * math.sin(TAU * 90 * i / RATE) + 0.15 * math.sin(TAU * 180 * i / RATE)
             for i in range(n)]
    grit = bandpass(noise(n, rng), 1500.0, 5000.0)
    out = mix(normalise(bandpass(blows, 100.0, 3000.0), 0.8), motor, normalise(grit, 0.12))
    return normalise(seamless(out, 0.1), 0.75)


def bell(freq, seconds):
    n = int(seconds * RATE)
    out = tone(freq, seconds, ((1, 1.0), (2, 0.35), (3, 0.15), (4.2, 0.08)))
    return times(out, [min(1.0, i / 200.0) * math.exp(-i / (0.45 * RATE)) for i in range(n)])


def level_complete(_seed):
    out = silence(1.9)
    for k, f in enumerate((523.25, 659.25, 783.99, 1046.5)):
        note = bell(f, 1.9 - 0.15 * k)
        at = int(k * 0.15 * RATE)
        for i, v in enumerate(note):
            out[at + i] += v
    return normalise(out, 0.8)


def time_up(_seed):
    out = silence(1.6)
    for k, f in enumerate((392.0, 369.99, 349.23, 261.63)):
        length = 0.6 if k == 3 else 0.3
        n = int(length * RATE)
        note = tone(f, length, ((1, 1.0), (3, 0.3), (5, 0.15)))
        note = times(note, envelope(n, 0.01, 0.12 if k < 3 else 0.4))
        at = int(k * 0.32 * RATE)
        for i, v in enumerate(note):
            out[at + i] += v
    return normalise(out, 0.75)


def ambient_town(seed):
    """Twelve seconds of a town at work beyond the site: a low traffic murmur, wind in the
    trees and now and then a bird."""
    rng = random.Random(seed)
    seconds = 12.0
    n = int(seconds * RATE) + int(0.5 * RATE)
    traffic = lowpass(lowpass(noise(n, rng), 180.0), 260.0)
    swell = [0.7 + 0.3 * math.sin(TAU * i / (6.0 * RATE)) for i in range(n)]
    traffic = times(normalise(traffic, 0.5), swell)
    wind = times(normalise(bandpass(noise(n, rng), 400.0, 2000.0), 0.12),
                 [0.6 + 0.4 * math.sin(TAU * i / (4.0 * RATE) + 1.0) for i in range(n)])
    birds = [0.0] * n
    for _ in range(6):
        at = rng.randrange(0, n - RATE)
        f0 = rng.uniform(2500, 4000)
        for c in range(rng.randint(2, 4)):
            chirp = sweep(f0, f0 * rng.uniform(1.1, 1.4), 0.08)
            chirp = times(chirp, envelope(len(chirp), 0.01, 0.04))
            start = at + int(c * 0.13 * RATE)
            for i, v in enumerate(chirp):
                if start + i < n:
                    birds[start + i] += 0.12 * v
    return normalise(seamless(mix(traffic, wind, birds), 0.5), 0.45)


def click(seed):
    rng = random.Random(seed)
    n = int(0.06 * RATE)
    tick = times(tone(1800, 0.06, ((1, 1.0), (2.3, 0.4))), decay(n, 0.008))
    return normalise(mix(tick, times(noise(n, rng), decay(n, 0.003))), 0.6)


SOUNDS = {
    # Engines at idle; the game raises their pitch and loudness with the throttle.
    "engine": lambda s: diesel(30, 1.0, s, 0.35, 900.0),          # the default machine
    "engine_tracked": lambda s: diesel(24, 1.0, s, 0.5, 700.0),  # excavator, bulldozer, crane
    "engine_truck": lambda s: diesel(36, 1.0, s, 0.3, 1100.0),   # loader, mixer, picker, roller
    "engine_van": lambda s: diesel(50, 1.0, s, 0.12, 1600.0),    # the van
    "hydraulics": hydraulics,
    "dig": dig,
    "dump": dump,
    "magnet_catch": magnet_catch,
    "magnet_release": magnet_release,
    "snow": snow,
    "tree_fall": tree_fall,
    "drill": drill,
    "level_complete": level_complete,
    "time_up": time_up,
    "ambient_town": ambient_town,
    "click": click,
}


def encode(samples):
    buf = io.BytesIO()
    with wave.open(buf, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(b"".join(
            struct.pack("<h", max(-32767, min(32767, int(round(v * 32767))))) for v in samples))
    return buf.getvalue()


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--out", default=os.path.join(here, "..", "content", "sounds"))
    parser.add_argument("--check", action="store_true")
    args = parser.parse_args()
    stale = []
    for seed, (name, recipe) in enumerate(sorted(SOUNDS.items())):
        data = encode(recipe(1000 + seed))
        path = os.path.join(args.out, name + ".wav")
        if args.check:
            try:
                with open(path, "rb") as f:
                    same = f.read() == data
            except OSError:
                same = False
            if not same:
                stale.append(path)
            continue
        with open(path, "wb") as f:
            f.write(data)
    if stale:
        print("differ from their recipe in scripts/make_sounds.py:", *stale, sep="\n  ")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
