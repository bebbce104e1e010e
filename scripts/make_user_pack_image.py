#!/usr/bin/env python3
"""Draws resources/images/UserPresets.png, the 480 x 480 picture of the "User Presets" pack in the
preset browser: a kick drum seen from the front, ringed in the accent blue, with a person on its
head.

    python3 scripts/make_user_pack_image.py           # rewrite the image
    python3 scripts/make_user_pack_image.py --check   # fail if the committed image is stale

Only the Python 3 standard library is used (zlib and struct for the PNG). The shapes are drawn
with distance functions and anti-aliased edges; the drawing uses only + - * / and sqrt, which
IEEE arithmetic rounds the same way everywhere, so the file is the same on every machine. The
"resources" ctest runs --check.
"""

import argparse
import math
import struct
import sys
import zlib
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
IMAGE = ROOT / "resources" / "images" / "UserPresets.png"

SIZE = 480
CENTRE = SIZE / 2

# The plug-in's palette.
BACKGROUND = (0x1d, 0x1d, 0x1d)
DRUM_HEAD = (0x2b, 0x2b, 0x2b)
ACCENT = (0x00, 0xb8, 0xf8)
GREY = (0x55, 0x55, 0x55)
CREAM = (0xee, 0xe2, 0xdf)

HOOP_RADIUS = 200
HOOP_WIDTH = 18
HEAD_RADIUS = 165
LUG_RADIUS = 9

# cos and sin of 22.5 degrees, written out so that no libm rounding enters the picture.
COS_22_5 = 0.9238795325112867
SIN_22_5 = 0.3826834323650898
LUG_DIRECTIONS = [(COS_22_5, SIN_22_5), (SIN_22_5, COS_22_5), (-SIN_22_5, COS_22_5),
                  (-COS_22_5, SIN_22_5), (-COS_22_5, -SIN_22_5), (-SIN_22_5, -COS_22_5),
                  (SIN_22_5, -COS_22_5), (COS_22_5, -SIN_22_5)]

COMPRESSION_LEVEL = 9


# Signed distances in pixels: negative inside the shape, positive outside.

def circle(cx, cy, radius):
    return lambda x, y: math.sqrt((x - cx) ** 2 + (y - cy) ** 2) - radius


def ring(cx, cy, radius, width):
    return lambda x, y: abs(math.sqrt((x - cx) ** 2 + (y - cy) ** 2) - radius) - width / 2


def ellipse(cx, cy, rx, ry):
    def distance(x, y):
        dx, dy = (x - cx) / rx, (y - cy) / ry
        f = math.sqrt(dx * dx + dy * dy)
        gradient = math.sqrt((dx / rx) ** 2 + (dy / ry) ** 2)

        if gradient == 0:
            return -min(rx, ry)

        # First-order distance: (f - 1) / |grad f|, with grad f = (dx / rx, dy / ry) / f.
        return (f - 1) * f / gradient

    return distance


def intersection(*shapes):
    return lambda x, y: max(shape(x, y) for shape in shapes)


class Canvas:
    def __init__(self, colour):
        self.pixels = [list(colour) for _ in range(SIZE * SIZE)]

    def fill(self, shape, colour, box):
        """Paints shape over the pixels of box (left, top, right, bottom), with coverage from
        the distance at each pixel's centre over a one-pixel edge."""
        left, top, right, bottom = (max(0, min(SIZE, int(v))) for v in box)

        for y in range(top, bottom):
            for x in range(left, right):
                coverage = min(1.0, max(0.0, 0.5 - shape(x + 0.5, y + 0.5)))

                if coverage > 0:
                    pixel = self.pixels[y * SIZE + x]

                    for i in range(3):
                        pixel[i] += (colour[i] - pixel[i]) * coverage

    def rows(self):
        for y in range(SIZE):
            row = bytearray()

            for pixel in self.pixels[y * SIZE:(y + 1) * SIZE]:
                row.extend(int(channel + 0.5) for channel in pixel)

            yield bytes(row)


def square_around(cx, cy, half):
    return (cx - half - 2, cy - half - 2, cx + half + 3, cy + half + 3)


def draw():
    canvas = Canvas(BACKGROUND)
    c = CENTRE

    canvas.fill(circle(c, c, HOOP_RADIUS), DRUM_HEAD, square_around(c, c, HOOP_RADIUS))
    canvas.fill(ring(c, c, HEAD_RADIUS + 8, 3), GREY, square_around(c, c, HEAD_RADIUS + 10))
    canvas.fill(ring(c, c, HOOP_RADIUS, HOOP_WIDTH), ACCENT,
                square_around(c, c, HOOP_RADIUS + HOOP_WIDTH))

    for dx, dy in LUG_DIRECTIONS:
        lx, ly = c + dx * HOOP_RADIUS, c + dy * HOOP_RADIUS
        canvas.fill(circle(lx, ly, LUG_RADIUS), CREAM, square_around(lx, ly, LUG_RADIUS))

    # The person: a head, and shoulders cut off by the drum head's edge.
    canvas.fill(circle(c, 205, 50), CREAM, square_around(c, 205, 50))
    shoulders = intersection(ellipse(c, 372, 108, 100), circle(c, c, HEAD_RADIUS))
    canvas.fill(shoulders, CREAM, (c - 110, 270, c + 110, c + HEAD_RADIUS + 2))

    return canvas


def png_chunk(kind, data):
    return (struct.pack(">I", len(data)) + kind + data
            + struct.pack(">I", zlib.crc32(kind + data) & 0xffffffff))


def encode_png(rows):
    """8-bit RGB without row filters (on flat shapes deflate does better without them) and
    without ancillary chunks."""
    raw = bytearray()

    for row in rows:
        raw.append(0)
        raw.extend(row)

    header = struct.pack(">IIBBBBB", SIZE, SIZE, 8, 2, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + png_chunk(b"IHDR", header)
            + png_chunk(b"IDAT", zlib.compress(bytes(raw), COMPRESSION_LEVEL))
            + png_chunk(b"IEND", b""))


def image_data(png):
    """The decompressed image data of a PNG written by this script, or None."""
    try:
        position, data = 8, b""

        while position < len(png):
            length, kind = struct.unpack(">I4s", png[position:position + 8])
            if kind == b"IDAT":
                data += png[position + 8:position + 8 + length]
            position += 12 + length

        return zlib.decompress(data)
    except (struct.error, zlib.error):
        return None


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--check", action="store_true",
                        help="redraw in memory and fail if the committed image differs")
    arguments = parser.parse_args()

    png = encode_png(draw().rows())
    name = IMAGE.relative_to(ROOT)

    if arguments.check:
        committed = IMAGE.read_bytes() if IMAGE.exists() else b""

        if committed != png:
            if image_data(committed) == image_data(png):
                reason = ("the pixels are the same, only the compressed bytes differ (this zlib: %s)"
                          % zlib.ZLIB_RUNTIME_VERSION)
            else:
                reason = "the pixels differ"

            print("%s is out of date with scripts/make_user_pack_image.py: %s. Run the script."
                  % (name, reason), file=sys.stderr)
            return 1

        print("%s matches its script" % name)
        return 0

    IMAGE.write_bytes(png)
    print("wrote %s (%d bytes)" % (name, len(png)))
    return 0


if __name__ == "__main__":
    sys.exit(main())
