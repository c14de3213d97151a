#!/usr/bin/env python3
"""Draws the small interface pictures under assets/Texture/UI.

Cell backgrounds for props and materials, the pressed shop tab, the room
entry frame and the match HUD's panels, round buttons and selection frame:
rounded tiles with a lighter rim, drawn white-ish so the layout's colour
tints them. A fill with four values carries its own opacity (the selection
frame is only a rim). Run from anywhere; it rewrites the files.
"""
import os
import struct
import zlib

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "assets", "Texture", "UI")

# Drawn at the size they are shown, so the rim keeps its width on screen.
# name: (width, height, fill, rim, radius, rim width)
PICTURES = {
    "cell_prop": (96, 96, (70, 82, 110), (150, 170, 210), 12, 3),
    "cell_material": (96, 96, (92, 78, 56), (210, 175, 110), 12, 3),
    "tab_pressed": (180, 60, (235, 235, 240), (255, 255, 255), 14, 3),
    "room_frame": (320, 128, (52, 64, 92), (120, 150, 200), 16, 3),
    "hud_panel": (240, 64, (235, 235, 240), (255, 255, 255), 18, 2),
    "hud_round": (128, 128, (235, 235, 240), (255, 255, 255), 64, 5),
    "hud_disc": (128, 128, (255, 255, 255), (255, 255, 255), 64, 0),
    "hud_frame": (148, 148, (255, 255, 255, 0), (255, 255, 255), 26, 6),
    "hud_mission": (520, 150, (235, 235, 240), (255, 255, 255), 20, 3),
}


def pixel(w, h, fill, rim, radius, rimw, x, y):
    # distance outside the rounded rectangle's inner core, sampled at the pixel's centre
    px, py = x + 0.5, y + 0.5
    dx = max(radius - px, 0, px - (w - radius))
    dy = max(radius - py, 0, py - (h - radius))
    d = (dx * dx + dy * dy) ** 0.5
    if d > radius:
        return (0, 0, 0, 0)
    edge = min(px, py, w - px, h - py)
    if d > radius - rimw or edge < rimw:
        return opaque(rim)
    return opaque(fill)


def opaque(colour):
    return tuple(colour) if len(colour) == 4 else tuple(colour) + (255,)


def png(w, h, fill, rim, radius, rimw):
    rows = b"".join(
        b"\x00" + b"".join(bytes(pixel(w, h, fill, rim, radius, rimw, x, y)) for x in range(w)) for y in range(h)
    )

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b"")


if __name__ == "__main__":
    os.makedirs(ROOT, exist_ok=True)
    for name, spec in PICTURES.items():
        with open(os.path.join(ROOT, name + ".png"), "wb") as f:
            f.write(png(*spec))
