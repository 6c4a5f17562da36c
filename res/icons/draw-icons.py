#!/usr/bin/env python3
"""Draws the small icon set the file list falls back on when the desktop has no icon theme: 32 x 32
PNG files beside this script. Needs only the Python standard library.
    res/icons/draw-icons.py
"""
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
SIZE = 32


def write_png(path, rows):
    raw = b"".join(b"\x00" + bytes(v for px in row for v in px) for row in rows)

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", SIZE, SIZE, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(png)


class Canvas:
    def __init__(self):
        self.px = [[(0, 0, 0, 0)] * SIZE for _ in range(SIZE)]

    def dot(self, x, y, c):
        if 0 <= x < SIZE and 0 <= y < SIZE:
            self.px[y][x] = c + (255,) if len(c) == 3 else c

    def rect(self, x0, y0, x1, y1, fill, line=None):
        for y in range(y0, y1 + 1):
            for x in range(x0, x1 + 1):
                edge = line and (x in (x0, x1) or y in (y0, y1))
                self.dot(x, y, line if edge else fill)

    def poly(self, points, fill):
        for y in range(SIZE):
            cy = y + 0.5
            xs = []
            for (ax, ay), (bx, by) in zip(points, points[1:] + points[:1]):
                if (ay <= cy < by) or (by <= cy < ay):
                    xs.append(ax + (cy - ay) * (bx - ax) / (by - ay))
            xs.sort()
            for a, b in zip(xs[::2], xs[1::2]):
                for x in range(int(round(a)), int(round(b))):
                    self.dot(x, y, fill)

    def disc(self, cx, cy, r, fill):
        for y in range(SIZE):
            for x in range(SIZE):
                if (x + 0.5 - cx) ** 2 + (y + 0.5 - cy) ** 2 <= r * r:
                    self.dot(x, y, fill)


INK = (70, 70, 70)
PAPER = (250, 250, 250)
FOLD = (205, 205, 205)


def page(c, accent=None):
    c.poly([(6, 2), (20, 2), (26, 8), (26, 30), (6, 30)], INK)
    c.poly([(7, 3), (19, 3), (25, 9), (25, 29), (7, 29)], PAPER)
    c.poly([(19, 3), (25, 9), (19, 9)], FOLD)
    if accent:
        accent(c)


def lines(c):
    for y in range(13, 27, 3):
        c.rect(10, y, 22, y, (120, 120, 120))


def picture(c):
    c.rect(9, 12, 23, 26, (120, 180, 235))
    c.poly([(9, 26), (14, 18), (18, 23), (20, 20), (23, 26)], (60, 150, 70))
    c.disc(19.5, 15.5, 2, (250, 210, 60))


def film(c):
    c.rect(9, 12, 23, 27, (40, 40, 40))
    for y in range(13, 27, 3):
        c.rect(10, y, 10, y + 1, PAPER)
        c.rect(22, y, 22, y + 1, PAPER)
    c.poly([(14, 15), (19, 19.5), (14, 24)], (230, 90, 60))


def note(c):
    c.rect(17, 12, 18, 23, (60, 60, 160))
    c.rect(17, 12, 22, 13, (60, 60, 160))
    c.disc(15, 24, 2.6, (60, 60, 160))


def folder(c, mark=None):
    c.poly([(2, 7), (12, 7), (14, 10), (30, 10), (30, 27), (2, 27)], (150, 110, 20))
    c.poly([(3, 8), (11, 8), (13, 11), (29, 11), (29, 26), (3, 26)], (250, 210, 90))
    c.rect(3, 13, 29, 26, (240, 190, 60))
    if mark:
        mark(c)


def drive(c, body, light):
    c.rect(2, 11, 29, 23, body, INK)
    c.rect(4, 20, 21, 20, (150, 150, 150))
    c.rect(24, 19, 26, 20, light)


def removable(c):
    c.rect(8, 3, 23, 12, (180, 180, 180), INK)
    c.rect(11, 5, 13, 7, INK)
    c.rect(18, 5, 20, 7, INK)
    c.rect(5, 12, 26, 29, (60, 110, 200), INK)


def optical(c):
    drive(c, (215, 215, 215), (80, 200, 80))
    c.disc(16, 9, 7, (200, 200, 230))
    c.disc(16, 9, 2, (250, 250, 250))


def computer(c):
    c.rect(3, 3, 28, 21, (60, 60, 60), INK)
    c.rect(5, 5, 26, 19, (90, 150, 220))
    c.rect(13, 22, 18, 25, (150, 150, 150))
    c.rect(7, 26, 24, 28, (200, 200, 200), INK)


def desktop(c):
    c.rect(2, 4, 29, 25, (40, 110, 170), INK)
    c.rect(5, 7, 9, 11, (250, 210, 90))
    c.rect(5, 14, 9, 18, PAPER)
    c.rect(2, 26, 29, 28, (70, 70, 70))


def trash(c):
    c.rect(7, 5, 24, 8, (160, 160, 160), INK)
    c.rect(13, 2, 18, 4, (160, 160, 160), INK)
    c.poly([(8, 9), (23, 9), (21, 30), (10, 30)], INK)
    c.poly([(9, 10), (22, 10), (20, 29), (11, 29)], (200, 205, 210))
    for x in (13, 16, 19):
        c.rect(x, 12, x, 26, (140, 140, 150))


def network(c):
    for x0 in (2, 18):
        c.rect(x0, 3, x0 + 11, 12, (90, 150, 220), INK)
        c.rect(x0 + 3, 13, x0 + 8, 14, (150, 150, 150))
    c.rect(7, 15, 24, 16, INK)
    c.rect(15, 16, 16, 22, INK)
    c.rect(10, 22, 21, 29, (90, 150, 220), INK)


ICONS = {
    "file": lambda c: page(c),
    "text": lambda c: page(c, lines),
    "image": lambda c: page(c, picture),
    "video": lambda c: page(c, film),
    "audio": lambda c: page(c, note),
    "folder": lambda c: folder(c),
    "drive-harddisk": lambda c: drive(c, (190, 190, 190), (80, 200, 80)),
    "drive-removable": removable,
    "drive-optical": optical,
    "computer": computer,
    "desktop": desktop,
    "user-trash": trash,
    "network": network,
}

if __name__ == "__main__":
    for name, draw in ICONS.items():
        canvas = Canvas()
        draw(canvas)
        write_png(os.path.join(HERE, name + ".png"), canvas.px)
