#!/usr/bin/env python3
"""Draws the sample picture that scripts/run opens when no file is given: a small
landscape (sky, sun, hills, a lake with the sun's reflection) above a strip of colour
bars, written as a 24-bit Windows bitmap.

    scripts/draw-sample.py [OUTPUT]   (default: resources/sample/sample.bmp)
"""
import math
import os
import struct
import sys

WIDTH, HEIGHT = 240, 160
BAR_HEIGHT = 16


def mix(a, b, t):
    t = max(0.0, min(1.0, t))
    return tuple(round(x + (y - x) * t) for x, y in zip(a, b))


def pixel(x, y):
    """Colour (r, g, b) at column x, row y (row 0 at the top)."""
    if y >= HEIGHT - BAR_HEIGHT:
        bars = [(255, 255, 255), (255, 255, 0), (0, 255, 255), (0, 255, 0),
                (255, 0, 255), (255, 0, 0), (0, 0, 255), (0, 0, 0)]
        return bars[x * len(bars) // WIDTH]
    horizon = 92
    sun_x, sun_y, sun_r = 170, 40, 16
    if y < horizon:
        colour = mix((40, 90, 170), (250, 200, 150), y / horizon)
        d = math.hypot(x - sun_x, y - sun_y)
        if d <= sun_r:
            colour = (255, 222, 90)
        elif d <= sun_r + 10:
            colour = mix((255, 222, 90), colour, (d - sun_r) / 10)
        far = horizon - 26 + 10 * math.cos(x / 23.0) + 4 * math.sin(x / 7.0)
        near = horizon - 12 + 7 * math.sin((x + 40) / 17.0)
        if y >= near:
            colour = mix((40, 110, 50), (25, 80, 35), (y - near) / 20)
        elif y >= far:
            colour = mix((90, 140, 110), (60, 120, 80), (y - far) / 20)
        return colour
    # The lake: a darker mirror of the sky with a rippled column of sunlight.
    depth = (y - horizon) / (HEIGHT - BAR_HEIGHT - horizon)
    colour = mix((120, 140, 170), (20, 50, 100), depth)
    ripple = 5 * math.sin(y * 1.3) + 3 * math.sin(y * 0.7)
    if abs(x - sun_x + ripple) < 12 * (1 - depth) and (y % 3) != 0:
        colour = mix(colour, (255, 222, 90), 0.7 * (1 - depth))
    return colour


def write_bmp(path):
    stride = (WIDTH * 3 + 3) // 4 * 4
    image_size = stride * HEIGHT
    header = struct.pack("<2sIHHI", b"BM", 14 + 40 + image_size, 0, 0, 14 + 40)
    info = struct.pack("<IiiHHIIiiII", 40, WIDTH, HEIGHT, 1, 24, 0, image_size,
                       2835, 2835, 0, 0)
    rows = []
    for y in range(HEIGHT - 1, -1, -1):  # bottom-up
        row = bytearray()
        for x in range(WIDTH):
            r, g, b = pixel(x, y)
            row += bytes((b, g, r))
        row += b"\0" * (stride - len(row))
        rows.append(bytes(row))
    with open(path, "wb") as out:
        out.write(header + info + b"".join(rows))


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    path = sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, "resources", "sample",
                                                              "sample.bmp")
    write_bmp(path)


if __name__ == "__main__":
    main()
