#!/usr/bin/env python3
"""Draws the small prop and material icons under assets/Texture.

Each icon is a 24x24 RGBA PNG: a rounded tile in the item's colour with a
simple shape that hints at its kind. Run from anywhere; it rewrites the files.
"""
import os
import struct
import zlib

SIZE = 24
ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "assets", "Texture")

# name: (tile colour, shape)
PROPS = {
    "gold": ((230, 180, 40), "coin"),
    "shoes": ((90, 160, 220), "boot"),
    "stealthball": ((120, 120, 170), "ball"),
    "fu_yellow_thunder": ((235, 210, 60), "talisman"),
    "zhixuecao": ((70, 170, 80), "leaf"),
    "fu_yellow_fire": ((240, 130, 40), "talisman"),
    "sword": ((170, 190, 200), "blade"),
    "jinchuangyao": ((200, 120, 90), "bottle"),
    "firebrand": ((220, 80, 50), "blade"),
    "swordtactics": ((150, 170, 230), "cross"),
    "guardianghost": ((180, 200, 240), "ball"),
    "skeletonhand": ((210, 205, 190), "cross"),
    "longsword": ((140, 160, 180), "blade"),
    "expball": ((120, 220, 200), "ball"),
    "flyfireball": ((250, 100, 30), "ball"),
    "tulongdao": ((110, 100, 120), "blade"),
    "xuanmingzhang": ((80, 110, 200), "leaf"),
    "fu_yin_thunder": ((200, 205, 215), "talisman"),
    "fu_yellow_tushi": ((180, 140, 80), "talisman"),
}
MATERIALS = {
    "yellowpaper": ((240, 220, 120), "sheet"),
    "cinnabar": ((200, 40, 40), "coin"),
    "silverpaper": ((205, 210, 220), "sheet"),
    "lowironore": ((110, 100, 95), "rock"),
    "rosin": ((210, 150, 50), "ball"),
    "beeswax": ((240, 200, 90), "rock"),
    "wood": ((140, 95, 55), "sheet"),
}


def inside(shape, x, y):
    cx, cy = x - 11.5, y - 11.5
    if shape in ("coin", "ball"):
        r = 7 if shape == "coin" else 6
        return cx * cx + cy * cy <= r * r
    if shape == "talisman":
        return abs(cx) <= 4 and abs(cy) <= 8 and not (abs(cx) <= 1 and -5 <= cy <= 5)
    if shape == "sheet":
        return abs(cx) <= 7 and abs(cy) <= 5
    if shape == "blade":
        return abs(cx + cy) <= 1.5 and -8 <= cx <= 8
    if shape == "cross":
        return (abs(cx) <= 1.5 or abs(cy) <= 1.5) and abs(cx) <= 7 and abs(cy) <= 7
    if shape == "leaf":
        return (cx - 2) ** 2 + cy * cy <= 36 and (cx + 2) ** 2 + cy * cy <= 36
    if shape == "bottle":
        return (abs(cx) <= 5 and 0 <= cy <= 7) or (abs(cx) <= 2 and -6 <= cy < 0)
    if shape == "boot":
        return (abs(cx + 2) <= 3 and -7 <= cy <= 5) or (-5 <= cx <= 7 and 2 <= cy <= 6)
    if shape == "rock":
        return abs(cx) + abs(cy) * 1.3 <= 8
    raise ValueError(shape)


def pixel(colour, shape, x, y):
    corner = min(x, SIZE - 1 - x) + min(y, SIZE - 1 - y)
    if corner < 3:
        return (0, 0, 0, 0)
    if x in (0, SIZE - 1) or y in (0, SIZE - 1) or corner == 3:
        return tuple(c // 2 for c in colour) + (255,)
    if inside(shape, x, y):
        return (40, 30, 30, 255)
    return colour + (255,)


def png(colour, shape):
    rows = b"".join(
        b"\x00" + b"".join(bytes(pixel(colour, shape, x, y)) for x in range(SIZE)) for y in range(SIZE)
    )

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", SIZE, SIZE, 8, 6, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b"")


def write(folder, icons):
    path = os.path.join(ROOT, folder)
    os.makedirs(path, exist_ok=True)
    for name, (colour, shape) in icons.items():
        with open(os.path.join(path, name + ".png"), "wb") as f:
            f.write(png(colour, shape))


if __name__ == "__main__":
    write("Prop", PROPS)
    write("PropMaterial", MATERIALS)
