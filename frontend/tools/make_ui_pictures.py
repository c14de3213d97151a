#!/usr/bin/env python3
"""Draws the lobby's small interface pictures under assets/Texture/UI.

Cell backgrounds for props and materials, the pressed shop tab and the room
entry frame: rounded tiles with a lighter rim, drawn white-ish so the layout's
colour tints them. Run from anywhere; it rewrites the files.
"""
import os
import struct
import zlib

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "assets", "Texture", "UI")

# name: (size, fill, rim, radius)
PICTURES = {
    "cell_prop": (32, (70, 82, 110), (150, 170, 210), 6),
    "cell_material": (32, (92, 78, 56), (210, 175, 110), 6),
    "tab_pressed": (32, (235, 235, 240), (255, 255, 255), 8),
    "room_frame": (32, (52, 64, 92), (120, 150, 200), 5),
}


def pixel(size, fill, rim, radius, x, y):
    # distance outside the rounded rectangle's inner core
    dx = max(radius - x, 0, x - (size - 1 - radius))
    dy = max(radius - y, 0, y - (size - 1 - radius))
    d = (dx * dx + dy * dy) ** 0.5
    if d > radius:
        return (0, 0, 0, 0)
    if d > radius - 2 or x in (0, size - 1) or y in (0, size - 1):
        return rim + (255,)
    return fill + (255,)


def png(size, fill, rim, radius):
    rows = b"".join(
        b"\x00" + b"".join(bytes(pixel(size, fill, rim, radius, x, y)) for x in range(size)) for y in range(size)
    )

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b"")


if __name__ == "__main__":
    os.makedirs(ROOT, exist_ok=True)
    for name, spec in PICTURES.items():
        with open(os.path.join(ROOT, name + ".png"), "wb") as f:
            f.write(png(*spec))
