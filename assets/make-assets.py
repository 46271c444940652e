#!/usr/bin/env python3
"""Regenerates the game's small generated assets: the wagon liveries (textures/livery*.png) and
the sound effects (sounds/*.wav). Run from anywhere: python3 assets/make-assets.py"""
import math
import os
import random
import struct
import wave
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))


def write_png(path, w, h, pixel):
    rows = b""
    for y in range(h):
        rows += b"\x00" + b"".join(bytes(pixel(x, y)) for x in range(w))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 2, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(png)


# Liveries: a body colour with a band and a thin pin stripe along the wagon's side.
LIVERIES = [
    ((176, 42, 38), (240, 200, 60), (250, 250, 245)),  # crimson with a gold band
    ((32, 88, 160), (235, 235, 235), (20, 40, 80)),  # blue with a white band
    ((40, 120, 70), (230, 220, 170), (20, 60, 30)),  # green with a cream band
    ((60, 60, 66), (240, 140, 30), (250, 250, 250)),  # graphite with an orange band
]


def livery(colours):
    body, band, pin = colours

    def pixel(x, y):
        if 26 <= y < 38:
            return band
        if y in (22, 23, 41, 42):
            return pin
        shade = 1.0 - 0.12 * (y / 63.0)
        return tuple(int(c * shade) for c in body)

    return pixel


def write_wav(path, seconds, sample, rate=22050):
    n = int(seconds * rate)
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(rate)
        frames = bytearray()
        for i in range(n):
            v = max(-1.0, min(1.0, sample(i / rate, i)))
            frames += struct.pack("<h", int(v * 32000))
        w.writeframes(bytes(frames))


def engine(t, i):
    # A diesel rumble that loops seamlessly over one second: whole cycles of every partial.
    return 0.35 * math.sin(2 * math.pi * 55 * t) + 0.2 * math.sin(2 * math.pi * 110 * t + 0.5) + \
        0.1 * math.sin(2 * math.pi * 165 * t) * (0.6 + 0.4 * math.sin(2 * math.pi * 8 * t))


rng = random.Random(7)


def crash(t, i):
    return (rng.uniform(-1, 1) * 0.8 + 0.4 * math.sin(2 * math.pi * 70 * t)) * math.exp(-t * 3.5)


def chime(t, i):
    return 0.5 * (math.sin(2 * math.pi * 880 * t) + 0.5 * math.sin(2 * math.pi * 1320 * t)) * math.exp(-t * 6)


def coin(t, i):
    f = 988 if t < 0.08 else 1319
    return 0.45 * math.sin(2 * math.pi * f * t) * math.exp(-t * 7)


if __name__ == "__main__":
    for k, c in enumerate(LIVERIES):
        write_png(os.path.join(HERE, "textures", "livery%d.png" % k), 64, 64, livery(c))
    write_wav(os.path.join(HERE, "sounds", "engine.wav"), 1.0, engine)
    write_wav(os.path.join(HERE, "sounds", "crash.wav"), 1.2, crash)
    write_wav(os.path.join(HERE, "sounds", "chime.wav"), 0.6, chime)
    write_wav(os.path.join(HERE, "sounds", "coin.wav"), 0.35, coin)
