#!/usr/bin/env python3
"""Draws the desktop icon: the program's own window icon (a framed landscape: sky, sun and
two hills behind a dark frame) as a scalable SVG and as PNGs at the hicolor sizes.

The shapes are those of the 32 x 32 window icon, described here in the same 32-unit
square, so the desktop icon and the window icon match at every size. Standard library
only; the PNGs are committed, so the build does not need to run this.

    packaging/icons/draw-icon.py [OUTPUT_DIR]     (default: the folder of this script)
"""
import math
import os
import struct
import sys
import zlib

SIZES = (16, 22, 24, 32, 48, 64, 128, 256)

FRAME = (0x2B, 0x34, 0x45)
MAT = (0xF2, 0xEE, 0xE4)
SKY_TOP = (0x3A, 0x78, 0xC8)
SKY_LOW = (0xA9, 0xD4, 0xF5)
SUN = (0xFF, 0xC9, 0x3C)
HILL_FAR = (0x5E, 0x9E, 0x4A)
HILL_NEAR = (0x2F, 0x72, 0x32)

# Window opening (inside the mat), sun, hill curves; u, v run over 0 ... 32.
OPEN0, OPEN1 = 3.0, 29.0
SUN_X, SUN_Y, SUN_R = 22.0, 11.0, 4.0


def far_hill(u):
    return 19.5 + 4.0 * math.cos((u - 8.5) / 5.0)


def near_hill(u):
    return 23.5 + 3.0 * math.sin((u - 14.5) / 4.0)


def mix(a, b, t):
    t = min(1.0, max(0.0, t))
    return tuple(x + (y - x) * t for x, y in zip(a, b))


def colour_at(u, v):
    """The icon's colour at a point of the 32-unit square."""
    if u < 1 or v < 1 or u > 31 or v > 31:
        return FRAME
    if u < OPEN0 or v < OPEN0 or u > OPEN1 or v > OPEN1:
        return MAT
    if v >= near_hill(u):
        return HILL_NEAR
    if v >= far_hill(u):
        return HILL_FAR
    if (u - SUN_X) ** 2 + (v - SUN_Y) ** 2 <= SUN_R ** 2:
        return SUN
    return mix(SKY_TOP, SKY_LOW, (v - OPEN0) / (OPEN1 - OPEN0))


def render(size, samples=4):
    """RGBA rows, each pixel the average of samples x samples points."""
    scale = 32.0 / size
    rows = []
    for y in range(size):
        row = bytearray()
        for x in range(size):
            acc = [0.0, 0.0, 0.0]
            for sy in range(samples):
                for sx in range(samples):
                    c = colour_at((x + (sx + 0.5) / samples) * scale, (y + (sy + 0.5) / samples) * scale)
                    for i in range(3):
                        acc[i] += c[i]
            n = samples * samples
            row += bytes(int(round(a / n)) for a in acc) + b"\xff"
        rows.append(bytes(row))
    return rows


def png(size, rows):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    raw = b"".join(b"\x00" + r for r in rows)
    return (b"\x89PNG\r\n\x1a\n"
            + chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(raw, 9))
            + chunk(b"IEND", b""))


def hex_colour(c):
    return "#%02x%02x%02x" % c


def hill_path(curve, steps=52):
    points = ["%.2f,%.2f" % (OPEN0 + (OPEN1 - OPEN0) * i / steps, curve(OPEN0 + (OPEN1 - OPEN0) * i / steps))
              for i in range(steps + 1)]
    return "M %.1f,%.1f L %s L %.1f,%.1f Z" % (OPEN0, OPEN1, " ".join(points), OPEN1, OPEN1)


def svg():
    return f"""<?xml version="1.0" encoding="UTF-8"?>
<svg xmlns="http://www.w3.org/2000/svg" width="256" height="256" viewBox="0 0 32 32">
  <title>Tamso</title>
  <defs>
    <linearGradient id="sky" x1="0" y1="{OPEN0}" x2="0" y2="{OPEN1}" gradientUnits="userSpaceOnUse">
      <stop offset="0" stop-color="{hex_colour(SKY_TOP)}"/>
      <stop offset="1" stop-color="{hex_colour(SKY_LOW)}"/>
    </linearGradient>
    <clipPath id="opening"><rect x="{OPEN0}" y="{OPEN0}" width="{OPEN1 - OPEN0}" height="{OPEN1 - OPEN0}"/></clipPath>
  </defs>
  <rect width="32" height="32" fill="{hex_colour(FRAME)}"/>
  <rect x="1" y="1" width="30" height="30" fill="{hex_colour(MAT)}"/>
  <g clip-path="url(#opening)">
    <rect x="{OPEN0}" y="{OPEN0}" width="{OPEN1 - OPEN0}" height="{OPEN1 - OPEN0}" fill="url(#sky)"/>
    <circle cx="{SUN_X}" cy="{SUN_Y}" r="{SUN_R}" fill="{hex_colour(SUN)}"/>
    <path d="{hill_path(far_hill)}" fill="{hex_colour(HILL_FAR)}"/>
    <path d="{hill_path(near_hill)}" fill="{hex_colour(HILL_NEAR)}"/>
  </g>
</svg>
"""


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.abspath(__file__))
    for size in SIZES:
        folder = os.path.join(out, "%dx%d" % (size, size))
        os.makedirs(folder, exist_ok=True)
        with open(os.path.join(folder, "tamso.png"), "wb") as f:
            f.write(png(size, render(size)))
    folder = os.path.join(out, "scalable")
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, "tamso.svg"), "w", encoding="utf-8") as f:
        f.write(svg())


if __name__ == "__main__":
    main()
