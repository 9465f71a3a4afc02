#!/usr/bin/env python3
"""Generates the built-in resource package that every deliverable carries.

The package is the three 32-bit little-endian words 0, X and B, an XML index
of X bytes (plain UTF-8 text) and a binary part of B bytes: first the default
style definition (resource "nustyle", zlib-compressed), then 28 uncompressed
32-bit TGA images, one after the other. The images are drawn here: a logo,
the multiband mute/solo/bypass buttons (off and on), the equalizer band-type
icons and the band point images.

Usage: tools/gen_resource_package.py <style.nurf> <output.cpp> <output.h> [<output.nurf>]
The style container comes from tools/gen_default_style.py. The C++ file
defines kNuBuiltInResourcePackageData; the header gives the package's sizes
for the code and tests that lay it out; the optional last output is the same
package as a file. The build runs this script; its output lives in the build
tree.
"""

import colorsys
import math
import struct
import sys
import zlib

# ---------------------------------------------------------------- drawing


class Canvas:
    """width x height pixels of (r, g, b, a), row 0 at the top."""

    def __init__(self, width, height, fill=(0, 0, 0, 0)):
        self.width = width
        self.height = height
        self.pixels = [[fill] * width for _ in range(height)]

    def put(self, x, y, color):
        if 0 <= x < self.width and 0 <= y < self.height:
            self.pixels[y][x] = color

    def blend(self, x, y, color, coverage):
        """Draws color over the pixel with the given coverage (0..1)."""
        if not (0 <= x < self.width and 0 <= y < self.height) or coverage <= 0:
            return
        coverage = min(coverage, 1.0)
        r, g, b, a = color
        sr = a / 255.0 * coverage
        dr, dg, db, da = self.pixels[y][x]
        outa = sr + da / 255.0 * (1 - sr)
        if outa <= 0:
            return

        def mix(s, d):
            return int(round((s * sr + d * (da / 255.0) * (1 - sr)) / outa))

        self.pixels[y][x] = (mix(r, dr), mix(g, dg), mix(b, db), int(round(outa * 255)))

    def rect(self, x0, y0, x1, y1, color):
        for y in range(y0, y1):
            for x in range(x0, x1):
                self.put(x, y, color)

    def disc(self, cx, cy, radius, color):
        """A filled circle, its edge smoothed by 4 x 4 sampling."""
        for y in range(self.height):
            for x in range(self.width):
                inside = 0
                for sy in range(4):
                    for sx in range(4):
                        px = x + (sx + 0.5) / 4 - cx
                        py = y + (sy + 0.5) / 4 - cy
                        if px * px + py * py <= radius * radius:
                            inside += 1
                self.blend(x, y, color, inside / 16.0)

    def line(self, x0, y0, x1, y1, color, width=1.0):
        """A smoothed line of the given width between two points."""
        dx, dy = x1 - x0, y1 - y0
        length2 = dx * dx + dy * dy
        half = width / 2.0
        left = max(0, int(math.floor(min(x0, x1) - half)))
        right = min(self.width, int(math.ceil(max(x0, x1) + half)) + 1)
        top = max(0, int(math.floor(min(y0, y1) - half)))
        bottom = min(self.height, int(math.ceil(max(y0, y1) + half)) + 1)
        for y in range(top, bottom):
            for x in range(left, right):
                inside = 0
                for sy in range(4):
                    for sx in range(4):
                        px = x + (sx + 0.5) / 4
                        py = y + (sy + 0.5) / 4
                        t = 0.0 if length2 == 0 else max(0.0, min(1.0, ((px - x0) * dx + (py - y0) * dy) / length2))
                        qx, qy = x0 + t * dx - px, y0 + t * dy - py
                        if qx * qx + qy * qy <= half * half:
                            inside += 1
                self.blend(x, y, color, inside / 16.0)

    def curve(self, function, color, width=1.6, margin=2.0):
        """The graph of function(x in 0..1) -> y in 0..1 (1 at the top)."""
        steps = self.width * 4
        points = []
        for i in range(steps + 1):
            u = i / steps
            v = function(u)
            px = u * (self.width - 1) + 0.5
            py = margin + (1.0 - v) * (self.height - 1 - 2 * margin) + 0.5
            points.append((px, py))
        for (ax, ay), (bx, by) in zip(points, points[1:]):
            self.line(ax, ay, bx, by, color, width)

    def tga(self, footer):
        """The image as an uncompressed 32-bit TGA file, rows bottom up."""
        header = struct.pack("<BBBHHBHHHHBB", 0, 0, 2, 0, 0, 0, 0, 0, self.width, self.height, 32, 8)
        body = bytearray()
        for row in reversed(self.pixels):
            for r, g, b, a in row:
                body += bytes((b, g, r, a))
        data = header + bytes(body)
        if footer:
            data += struct.pack("<II", 0, 0) + b"TRUEVISION-XFILE.\0"
        return data


def hsv(hue, saturation, value, alpha=255):
    r, g, b = colorsys.hsv_to_rgb(hue / 360.0, saturation / 100.0, value / 255.0)
    return (int(round(r * 255)), int(round(g * 255)), int(round(b * 255)), alpha)


WHITE = (255, 255, 255, 255)
LIGHT = (210, 214, 220, 255)
DARK = (40, 44, 52, 255)
GREY = (110, 116, 126, 255)
ACCENT = (255, 168, 40, 255)

# ---------------------------------------------------------------- artwork


def logo():
    c = Canvas(32, 32)
    c.disc(16, 16, 15.5, DARK)
    c.disc(16, 16, 13.5, (24, 26, 32, 255))
    for i, h in enumerate((6, 12, 18, 10, 14)):
        x = 7 + i * 4
        c.rect(x, 24 - h, x + 3, 24, hsv(200 - i * 30, 70, 230))
    c.curve(lambda u: 0.5 + 0.25 * math.sin(u * 2 * math.pi), WHITE, 1.2)
    return c.tga(footer=True)


def multiband_button(kind, on):
    c = Canvas(11, 11)
    frame = ACCENT if on else GREY
    c.rect(0, 0, 11, 11, frame)
    c.rect(1, 1, 10, 10, (60, 50, 30, 255) if on else DARK)
    mark = WHITE if on else LIGHT
    if kind == "Mute":
        c.line(3, 3, 8, 8, mark, 1.4)
        c.line(8, 3, 3, 8, mark, 1.4)
    elif kind == "Solo":
        c.disc(5.5, 5.5, 2.6, mark)
    else:
        c.line(2.5, 5.5, 8.5, 5.5, mark, 1.4)
        c.line(6, 3, 8.5, 5.5, mark, 1.4)
        c.line(6, 8, 8.5, 5.5, mark, 1.4)
    return c.tga(footer=True)


def smoothstep(a, b, u):
    t = max(0.0, min(1.0, (u - a) / (b - a)))
    return t * t * (3 - 2 * t)


BAND_SHAPES = [
    ("Eqbandpass", lambda u: 0.1 + 0.8 * math.exp(-((u - 0.5) / 0.14) ** 2)),
    ("Eqhighpass", lambda u: 0.1 + 0.7 * smoothstep(0.2, 0.55, u)),
    ("Eqhighshelf", lambda u: 0.3 + 0.4 * smoothstep(0.35, 0.65, u)),
    ("Eqlowpass", lambda u: 0.1 + 0.7 * (1 - smoothstep(0.45, 0.8, u))),
    ("Eqlowshelf", lambda u: 0.3 + 0.4 * (1 - smoothstep(0.35, 0.65, u))),
    ("Eqhighslope", lambda u: 0.2 + 0.6 * u),
    ("Eqlowslope", lambda u: 0.8 - 0.6 * u),
    ("Eqnotch", lambda u: 0.8 - 0.7 * math.exp(-((u - 0.5) / 0.08) ** 2)),
    ("Eqallpass", lambda u: 0.5),
    ("Eqpeak", lambda u: 0.35 + 0.5 * math.exp(-((u - 0.5) / 0.18) ** 2)),
]


# The band icons and points at a size factor k: the default style carries
# their drawings for the larger scales (tools/gen_default_style.py).
def band_icon(shape, k=1.0):
    w, h = int(26 * k), int(16 * k)
    c = Canvas(w, h)
    c.rect(0, 0, w, h, (30, 33, 40, 255))
    middle = int(8 * k)
    c.rect(0, middle, w, middle + max(1, int(round(k))), (55, 60, 70, 255))
    c.curve(shape, ACCENT, 1.6 * k, 2.0 * k)
    return c.tga(footer=False)


def band_point(index, k=1.0):
    """index 0: the neutral point; 1 to 10: one hue per band."""
    side = int(19 * k)
    c = Canvas(side, side)
    color = (200, 200, 200, 255) if index == 0 else hsv(((index - 1) % 8) * 31, 100, 230)
    middle = side / 2.0
    c.disc(middle, middle, 8.5 * k, (0, 0, 0, 160))
    c.disc(middle, middle, 7.0 * k, color)
    c.disc(middle - 2.0 * k, middle - 2.0 * k, 2.5 * k, (255, 255, 255, 110))
    return c.tga(footer=False)


# ---------------------------------------------------------------- package


def resources(style):
    """(element name, identifier, bytes, compressed) in package order."""
    items = [("resource", "nustyle", zlib.compress(style, 9), True)]
    items.append(("resource", "logo", logo(), False))
    for kind in ("Mute", "Solo", "Bypass"):
        for on in (0, 1):
            items.append(("resourceMultiBand", "MultiBand%s%d" % (kind, on), multiband_button(kind, on), False))
    for name, shape in BAND_SHAPES:
        items.append(("resourceEq", name, band_icon(shape), False))
    items.append(("resourceEq", "Eqeqpoint", band_point(0), False))
    for n in range(1, 11):
        items.append(("resourceEq", "Eqeqpoint%d" % n, band_point(n), False))
    return items


def index_text(records):
    parts = ['<?xml version="1.0" encoding="utf-8"?>', "<solution>", "<resources>"]
    for element, identifier, offset, size, compressed in records:
        extra = ' compressed="1"' if compressed else ""
        parts.append('<%s id="%s" offset="%d" size="%d"%s/>' % (element, identifier, offset, size, extra))
    parts += ["</resources>", "</solution>"]
    return "".join(parts).encode("utf-8")


def package(style):
    """The package bytes and its layout: (index size, binary size, style size, records)."""
    binary = bytearray()
    records = []
    for element, identifier, data, compressed in resources(style):
        records.append((element, identifier, len(binary), len(data), compressed))
        binary += data
    index = index_text(records)
    data = struct.pack("<III", 0, len(index), len(binary)) + index + bytes(binary)
    return data, (len(index), len(binary), records[0][3], len(records))


def layout_header(data, layout, style):
    index_size, binary_size, style_size, count = layout
    return "\n".join([
        "// Generated by tools/gen_resource_package.py; do not edit.",
        "#pragma once",
        "",
        "#include <cstdint>",
        "",
        "// The built-in resource package: header words 0, index size, binary size.",
        "constexpr int32_t kNuBuiltInResourcePackageSize = %d;" % len(data),
        "constexpr int32_t kNuBuiltInResourcePackageIndexSize = %d;" % index_size,
        "constexpr int32_t kNuBuiltInResourcePackageBinarySize = %d;" % binary_size,
        "// Its records: the style and the images.",
        "constexpr int32_t kNuBuiltInResourceCount = %d;" % count,
        "// The default style, first in the binary part: zlib-compressed bytes and",
        "// the size of the container they inflate to.",
        "constexpr int32_t kNuBuiltInStyleCompressedSize = %d;" % style_size,
        "constexpr int32_t kNuBuiltInStyleSize = %d;" % len(style),
        "",
    ])


def cpp_source(data):
    out = ["// Generated by tools/gen_resource_package.py; do not edit.", "#include <cstdint>", "",
           "extern const uint8_t kNuBuiltInResourcePackageData[%d];" % len(data),
           "alignas(16) const uint8_t kNuBuiltInResourcePackageData[%d] = {" % len(data)]
    for start in range(0, len(data), 20):
        out.append("    " + ", ".join("%d" % b for b in data[start:start + 20]) + ",")
    out.append("};")
    return "\n".join(out) + "\n"


def write_if_changed(path, content, binary=False):
    mode = "rb" if binary else "r"
    try:
        with open(path, mode) as f:
            if f.read() == content:
                return
    except OSError:
        pass
    with open(path, "wb" if binary else "w") as f:
        f.write(content)


def main(argv):
    if len(argv) not in (4, 5):
        raise SystemExit(__doc__)
    with open(argv[1], "rb") as f:
        style = f.read()
    data, layout = package(style)
    write_if_changed(argv[2], cpp_source(data))
    write_if_changed(argv[3], layout_header(data, layout, style))
    if len(argv) == 5:
        write_if_changed(argv[4], data, binary=True)


if __name__ == "__main__":
    main(sys.argv)
