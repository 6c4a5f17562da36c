#!/usr/bin/env python3
"""Draws KOLVA's own images: the application icon (PNG at 16 to 256 px, and SVG) and the toolbar strips (24-bit BMP
with RGB(0,128,128) marking transparent pixels, cut into 16 x 15 images at run time).

Run from anywhere; writes into res/. Needs only the Python standard library.
    scripts/make-images.py            # write the images
    scripts/make-images.py --preview  # also write enlarged previews to /tmp/kolva-preview-*.png
"""
import os
import struct
import sys
import zlib

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
TRANSPARENT = (0, 128, 128)

# ---------------------------------------------------------------- file writers


def write_png(path, width, height, rgba_rows):
    raw = b"".join(b"\x00" + bytes(v for px in row for v in px) for row in rgba_rows)

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n"
    png += chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(raw, 9))
    png += chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(png)


def write_bmp24(path, width, height, rgb_rows):
    stride = (width * 3 + 3) & ~3
    pixels = b""
    for row in reversed(rgb_rows):  # bottom-up, BGR, rows padded to 4 bytes
        line = b"".join(bytes((b, g, r)) for (r, g, b) in row)
        pixels += line + b"\x00" * (stride - len(line))
    header = struct.pack("<2sIHHI", b"BM", 14 + 40 + len(pixels), 0, 0, 14 + 40)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(pixels), 2835, 2835, 0, 0)
    with open(path, "wb") as f:
        f.write(header + info + pixels)


# ---------------------------------------------------------------- toolbar art (16 x 15 each)

PALETTE = {
    "o": (20, 50, 130),    # arrow outline
    "B": (60, 120, 220),   # arrow body
    "L": (150, 195, 250),  # arrow highlight
    "d": (130, 95, 20),    # folder outline
    "Y": (250, 215, 90),   # folder body
    "y": (225, 175, 45),   # folder shade
    "k": (60, 60, 60),     # window frame
    "T": (40, 90, 200),    # title bar
    "W": (255, 255, 255),  # window body
    "i": (90, 140, 210),   # icon in the window
    "g": (20, 110, 30),    # go arrow outline
    "G": (60, 180, 70),    # go arrow body
    "H": (160, 230, 150),  # go arrow highlight
}

BACK = [
    "................",
    "......o.........",
    ".....oo.........",
    "....oLo.........",
    "...oLBooooooooo.",
    "..oLBBLLLLLLLLo.",
    ".oLBBBBBBBBBBBo.",
    "oLBBBBBBBBBBBBo.",
    ".oBBBBBBBBBBBBo.",
    "..oBBBBBBBBBBBo.",
    "...oBBooooooooo.",
    "....oBo.........",
    ".....oo.........",
    "......o.........",
    "................",
]

FORWARD = [row[::-1] for row in BACK]
FORWARD = ["." + row[:-1] for row in FORWARD]  # keep one clear column on the right like Back's left

UP = [
    "........o.......",
    ".......oLo......",
    "......oLBBo.....",
    ".....oLBBBBo....",
    ".dddoooLBBooo...",
    "dYYYYdoLBBo.....",
    "dYYYYYoLBBoddd..",
    "dyyyyyoBBBoyyyd.",
    "dYYYYYooooYYYYd.",
    "dYYYYYYYYYYYYYd.",
    "dYYYYYYYYYYYYYd.",
    "dYYYYYYYYYYYYYd.",
    "dyyyyyyyyyyyyyd.",
    "ddddddddddddddd.",
    "................",
]

FOLDERS = [
    "................",
    ".dddd...........",
    "dYYYYdddddd.....",
    "dyyyyyyyyyd.....",
    "dYYYYYYYYYd.....",
    "dYYYY.dddd......",
    "dYYYYdYYYYdddddd",
    "dYYYYdyyyyyyyyyd",
    "dYYYYdYYYYYYYYYd",
    "ddddddYYYYYYYYYd",
    ".....dYYYYYYYYYd",
    ".....dYYYYYYYYYd",
    ".....dyyyyyyyyyd",
    ".....ddddddddddd",
    "................",
]

VIEWS = [
    "................",
    "kkkkkkkkkkkkkkk.",
    "kTTTTTTTTTTTWTk.",
    "kkkkkkkkkkkkkkk.",
    "kWWWWWWWWWWWWWk.",
    "kWiiWWWiiWWWiiW.",
    "kWiiWWWiiWWWiiW.",
    "kWWWWWWWWWWWWWk.",
    "kWWWWWWWWWWWWWk.",
    "kWiiWWWiiWWWiiW.",
    "kWiiWWWiiWWWiiW.",
    "kWWWWWWWWWWWWWk.",
    "kWWWWWWWWWWWWWk.",
    "kkkkkkkkkkkkkkk.",
    "................",
]
VIEWS = [row[:14] + "k." if 5 <= i <= 10 and row[14] == "W" else row for i, row in enumerate(VIEWS)]

GO = [
    "................",
    "................",
    "..........g.....",
    "..........gg....",
    "....gggggggHg...",
    "..ggHHHHHHHGGg..",
    ".gHGGGGGGGGGGGg.",
    ".gGGgggggggGGg..",
    "gGGg......gGg...",
    "gGg.......gg....",
    "gGg.......g.....",
    "gGg.............",
    "gGg.............",
    ".g..............",
    "................",
]


def grey(rgb):
    # The normal images are the colour art in grey, a little lighter, as toolbars show idle buttons.
    lum = int(0.299 * rgb[0] + 0.587 * rgb[1] + 0.114 * rgb[2])
    lum = min(255, int(lum * 0.85 + 40))
    return (lum, lum, lum)


def render_strip(arts, colour):
    rows = []
    for y in range(15):
        row = []
        for art in arts:
            assert len(art) == 15 and all(len(r) == 16 for r in art), "toolbar art must be 16 x 15"
            for ch in art[y]:
                if ch == ".":
                    row.append(TRANSPARENT)
                else:
                    rgb = PALETTE[ch]
                    row.append(rgb if colour else grey(rgb))
        rows.append(row)
    return rows


# ---------------------------------------------------------------- application icon (anti-aliased shapes)

# One design for every size and the SVG: a handheld console in a unit square, with a dark body, a wide
# screen playing a video, a d-pad and four buttons. Each shape says at which sizes it is drawn: below
# 24 pixels the buttons would be mud, so small sizes draw a simpler body, screen and controls instead.
ANY, LARGE, SMALL = "any", "large", "small"
SMALL_BELOW = 24

ICON_DESIGN = [
    (LARGE, ("rrect", 0.02, 0.24, 0.98, 0.76, 0.20), (40, 42, 48)),             # body
    (LARGE, ("rrect", 0.04, 0.26, 0.96, 0.50, 0.18), (70, 74, 84)),             # upper sheen
    (LARGE, ("rrect", 0.04, 0.32, 0.96, 0.74, 0.16), (40, 42, 48)),
    (LARGE, ("rect", 0.25, 0.31, 0.75, 0.69), (15, 15, 20)),                     # screen frame
    (LARGE, ("rect", 0.27, 0.33, 0.73, 0.67), (40, 110, 200)),                   # screen
    (LARGE, ("rect", 0.27, 0.33, 0.73, 0.45), (80, 150, 230)),                   # screen glow
    (LARGE, ("tri", (0.43, 0.39), (0.43, 0.61), (0.60, 0.50)), (255, 255, 255)),  # play
    (LARGE, ("rect", 0.09, 0.46, 0.19, 0.54), (150, 150, 160)),                  # d-pad
    (LARGE, ("rect", 0.10, 0.41, 0.18, 0.59), (150, 150, 160)),
    (LARGE, ("circle", 0.86, 0.42, 0.035), (90, 200, 120)),                      # buttons
    (LARGE, ("circle", 0.91, 0.50, 0.035), (230, 80, 80)),
    (LARGE, ("circle", 0.81, 0.50, 0.035), (220, 120, 200)),
    (LARGE, ("circle", 0.86, 0.58, 0.035), (100, 150, 240)),
    (SMALL, ("rrect", 0.0, 0.22, 1.0, 0.78, 0.2), (40, 42, 48)),                 # body
    (SMALL, ("rect", 0.25, 0.30, 0.75, 0.70), (40, 110, 200)),                   # screen
    (SMALL, ("tri", (0.42, 0.36), (0.42, 0.64), (0.64, 0.50)), (255, 255, 255)),  # play
    (SMALL, ("rect", 0.07, 0.44, 0.19, 0.56), (160, 160, 170)),                  # a dot for the d-pad
    (SMALL, ("circle", 0.87, 0.50, 0.07), (230, 80, 80)),                        # and one for the buttons
]

ICON_SIZES = (16, 24, 32, 48, 64, 128, 256)


def shapes_for(size):
    level = SMALL if size < SMALL_BELOW else LARGE
    return [(shape, rgb) for when, shape, rgb in ICON_DESIGN if when in (ANY, level)]


def inside_test(shape):
    kind, args = shape[0], shape[1:]
    if kind == "rect":
        x0, y0, x1, y1 = args
        return lambda x, y: x0 <= x <= x1 and y0 <= y <= y1
    if kind == "rrect":
        x0, y0, x1, y1, r = args
        r = min(r, (x1 - x0) / 2, (y1 - y0) / 2)  # as SVG draws a corner too large for its rectangle

        def inside(x, y):
            if x < x0 or x > x1 or y < y0 or y > y1:
                return False
            cx = min(max(x, x0 + r), x1 - r)
            cy = min(max(y, y0 + r), y1 - r)
            return (x - cx) ** 2 + (y - cy) ** 2 <= r * r
        return inside
    if kind == "circle":
        cx, cy, r = args
        return lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 <= r * r
    if kind == "tri":
        a, b, c = args

        def side(p, q, x, y):
            return (q[0] - p[0]) * (y - p[1]) - (q[1] - p[1]) * (x - p[0])

        def inside(x, y):
            s1, s2, s3 = side(a, b, x, y), side(b, c, x, y), side(c, a, x, y)
            return (s1 >= 0 and s2 >= 0 and s3 >= 0) or (s1 <= 0 and s2 <= 0 and s3 <= 0)
        return inside
    raise ValueError(kind)


def render_icon(size, samples=6):
    shapes = [(inside_test(shape), rgb) for shape, rgb in shapes_for(size)]
    if size >= 128:
        samples = 4  # plenty at that size, and a lot quicker
    rows = []
    for py in range(size):
        row = []
        for px in range(size):
            acc = [0.0, 0.0, 0.0, 0.0]
            for sy in range(samples):
                for sx in range(samples):
                    x = (px + (sx + 0.5) / samples) / size
                    y = (py + (sy + 0.5) / samples) / size
                    colour = None
                    for inside, rgb in shapes:
                        if inside(x, y):
                            colour = rgb
                    if colour is not None:
                        acc[0] += colour[0]
                        acc[1] += colour[1]
                        acc[2] += colour[2]
                        acc[3] += 1
            n = samples * samples
            if acc[3] == 0:
                row.append((0, 0, 0, 0))
            else:
                row.append((round(acc[0] / acc[3]), round(acc[1] / acc[3]), round(acc[2] / acc[3]),
                            round(255 * acc[3] / n)))
        rows.append(row)
    return rows


def svg_icon(extent=256):
    """The large design as SVG, on a square of the given extent."""
    def n(value):
        return ("%.2f" % (value * extent)).rstrip("0").rstrip(".")

    elements = []
    for shape, rgb in shapes_for(extent):
        fill = "#%02x%02x%02x" % rgb
        kind, args = shape[0], shape[1:]
        if kind in ("rect", "rrect"):
            x0, y0, x1, y1 = args[:4]
            corner = ' rx="%s"' % n(args[4]) if kind == "rrect" else ""
            elements.append('<rect x="%s" y="%s" width="%s" height="%s"%s fill="%s"/>'
                            % (n(x0), n(y0), n(x1 - x0), n(y1 - y0), corner, fill))
        elif kind == "circle":
            cx, cy, r = args
            elements.append('<circle cx="%s" cy="%s" r="%s" fill="%s"/>' % (n(cx), n(cy), n(r), fill))
        elif kind == "tri":
            points = " ".join("%s,%s" % (n(x), n(y)) for x, y in args)
            elements.append('<polygon points="%s" fill="%s"/>' % (points, fill))
    return ('<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="0 0 %d %d">\n  %s\n</svg>\n'
            % (extent, extent, extent, extent, "\n  ".join(elements)))


def enlarge(rows, factor, background=(200, 200, 200)):
    out = []
    for row in rows:
        line = []
        for px in row:
            if len(px) == 4:
                a = px[3] / 255
                px = tuple(round(px[i] * a + background[i] * (1 - a)) for i in range(3))
            elif px == TRANSPARENT:
                px = background
            line.extend([px + (255,)] * factor)
        out.extend([line] * factor)
    return out


def main():
    res = os.path.join(ROOT, "res")
    nav = [BACK, FORWARD, UP, FOLDERS, VIEWS]
    strips = {
        "toolbar/nav-normal.bmp": render_strip(nav, colour=False),
        "toolbar/nav-hot.bmp": render_strip(nav, colour=True),
        "toolbar/go-normal.bmp": render_strip([GO], colour=False),
        "toolbar/go-hot.bmp": render_strip([GO], colour=True),
    }
    for name, rows in strips.items():
        write_bmp24(os.path.join(res, name), len(rows[0]), len(rows), rows)

    icons = {}
    for size in ICON_SIZES:
        icons[size] = render_icon(size)
        write_png(os.path.join(res, "appicon", "kolva-%d.png" % size), size, size, icons[size])
    with open(os.path.join(res, "appicon", "kolva.svg"), "w") as f:
        f.write(svg_icon())

    if "--preview" in sys.argv:
        for name, rows in strips.items():
            big = enlarge(rows, 8)
            base = os.path.basename(name).replace(".bmp", "")
            write_png("/tmp/kolva-preview-%s.png" % base, len(big[0]), len(big), big)
        for size, rows in icons.items():
            big = enlarge(rows, max(1, 96 // size * 2))
            write_png("/tmp/kolva-preview-icon-%d.png" % size, len(big[0]), len(big), big)


if __name__ == "__main__":
    main()
