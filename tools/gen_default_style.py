#!/usr/bin/env python3
"""Generates the default style definition of the framework.

The definition is one resource container (the words 0, X and B, the XML
tree as a zlib-compressed document of X bytes, then a binary part of B
bytes): root attributes with the main colours, size factors and metrics;
the control sizes, fonts, colours and content rendering; the icons,
message images and cursors; the textured elements with their image sets.
Every image is an uncompressed 32-bit TGA resource of the binary part.

The look is a calm dark one: dark grey panels, light text, and accents that
come from the style's main colours. The element images are drawn in
neutral greys; "changecolortomain" recolours the accent parts (selection,
tracker selector, captions, focus) towards the main colours when the style
reads them, so the user's colours carry through.

Usage: tools/gen_default_style.py <output.nurf>
Images are drawn at four times their size and reduced, for smooth edges.
The output depends only on this script (and Pillow's drawing).
"""

import math
import os
import struct
import sys
import zlib

from PIL import Image, ImageDraw

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import gen_resource_package as package_art  # noqa: E402

SS = 4  # supersampling factor of every drawing

# ---------------------------------------------------------------- palette

INK = (214, 217, 222)         # icon and text grey
INK_DIM = (150, 155, 163)
WINDOW = (38, 40, 43)
PANEL = (46, 48, 52)
WELL = (29, 30, 33)
EDGE = (18, 19, 21)
ACCENT_GREY = 226             # greys that the main colours turn into accents
MAX_SIZE_FACTOR = 4           # the largest size factor a style takes

CONTROL_TYPES = ["empty", "nobackground", "window", "panel", "control", "static", "button", "captionbutton",
                 "checkbox", "tracker", "rotator", "knob", "hscrollbar", "vscrollbar", "edit", "switcher",
                 "progressbar", "listbox", "treecontrol", "tabset", "menu", "menubar"]
ICONS = ["left", "right", "up", "down", "add", "delete", "moveup", "movedown", "duplicate", "report", "list", "eye",
         "plus", "minus", "mul", "div", "close", "maximize", "unmaximize", "minimize", "help", "collapse", "load",
         "save", "saveas", "deletefile", "directory", "directoryup", "cancel", "ok", "default", "enable", "pencil",
         "selector", "eraser", "arrow", "clipboardcopy", "clipboardpaste", "process", "play", "pause", "zoomin",
         "zoomout", "zoomdefault", "bullet1", "bullet2", "bullet3", "checkboxoff", "checkboxon", "checkboxgrayed",
         "www", "mail", "phone"]
# Icons that controls draw as their marks and arrows (step arrows, list
# check boxes, markup bullets): drawn for every scale in DRAWN_SCALES.
SCALED_ICONS = ["left", "right", "up", "down", "bullet1", "bullet2", "bullet3", "checkboxoff", "checkboxon",
                "checkboxgrayed"]
BITMAPS = ["yes", "no", "notice", "question", "exclamation"]
CURSORS = ["arrow", "wait", "cross", "ibeam", "link", "no", "pen", "eraser", "selection", "move", "size", "arrowud",
           "arrowlr", "hollow"]
METRICS = [
    ("deflayoutspace", 4), ("scrollerlayoutspace", 2), ("xspaceinnucontent", 4), ("yspaceinnucontent", 2),
    ("xborderinnucontent", 4), ("yborderinnucontent", 2), ("defaultlistboxitemheight", 18),
    ("listboxitemcheckboxsize", 14), ("defaulttreeitemheight", 18), ("treeitemcheckboxsize", 14),
    ("alphaenabled", 255), ("alphadisabled", 110), ("tabsetleftsize", 6), ("tabsetrightsize", 6),
    ("tabsetoverlapsize", 2), ("menubarleftsize", 4), ("menubarrightsize", 4), ("menubaroverlapsize", 1),
    ("checkboxiconsize", 16), ("maxstdiconsizex", 16), ("maxstdiconsizey", 16), ("maxstdbitmapsizex", 48),
    ("maxstdbitmapsizey", 48), ("hsplittersize", 5), ("vsplittersize", 5), ("windowbordersizex", 4),
    ("windowbordersizey", 4),
]
# Control sizes from "panel" on: (default w, h, minimal w, h).
CONTROL_SIZES = {
    "panel": (32, 32, 12, 12), "control": (120, 80, 16, 16), "static": (60, 18, 8, 14), "button": (80, 22, 16, 16),
    "captionbutton": (16, 16, 12, 12), "checkbox": (100, 18, 16, 16), "tracker": (120, 18, 30, 18),
    "rotator": (32, 32, 24, 24), "knob": (32, 32, 24, 24), "hscrollbar": (100, 14, 40, 14),
    "vscrollbar": (14, 100, 14, 40), "edit": (100, 20, 20, 18), "switcher": (100, 20, 20, 18),
    "progressbar": (120, 14, 30, 14), "listbox": (120, 100, 30, 30), "treecontrol": (120, 100, 30, 30),
    "tabset": (200, 24, 40, 24), "menu": (120, 60, 40, 20), "menubar": (200, 22, 40, 22),
}
FONTS = [("normal", 13, 0, 0), ("bold", 13, 1, 0), ("italic", 13, 0, 1), ("small", 11, 0, 0),
         ("large1", 15, 0, 0), ("large2", 18, 0, 0), ("large3", 22, 0, 0), ("large4", 28, 0, 0)]
FACES = ["Segoe UI", "Tahoma", "DejaVu Sans"]
CLEAR = (0, 0, 0, 0)          # drawing with it cuts holes
REACTING_STATES = ["normal", "hl", "clicked", "clickedhl", "focused", "disabled"]

# ---------------------------------------------------------------- drawing


def grey(v, a=255):
    return (v, v, v, a)


def rgba(c, a=255):
    return (c[0], c[1], c[2], a) if len(c) == 3 else c


class Art:
    """A drawing at SS times the size of the image it becomes.

    Coordinates are in units of the image at size factor 1; k is the size
    factor the image is drawn for, so one drawing serves every scale."""

    def __init__(self, w, h, k=1.0, truncate=False):
        # truncate: the size the style's scaling gives (toward zero), for
        # pictures whose size a control measures in style units.
        rnd = (lambda v: int(v + 1e-9)) if truncate else (lambda v: int(round(v)))
        self.w, self.h = rnd(w * k), rnd(h * k)
        self.u = SS * k
        self.img = Image.new("RGBA", (self.w * SS, self.h * SS), (0, 0, 0, 0))
        self.d = ImageDraw.Draw(self.img)

    def box(self, x0, y0, x1, y1):
        """Pixel-edge box in image units (x1, y1 exclusive)."""
        return (x0 * self.u, y0 * self.u, x1 * self.u - 1, y1 * self.u - 1)

    def rrect(self, x0, y0, x1, y1, r, fill):
        self.d.rounded_rectangle(self.box(x0, y0, x1, y1), int(r * self.u), fill=rgba(fill))

    def line(self, points, color, width=1.5):
        pts = [(x * self.u, y * self.u) for x, y in points]
        self.d.line(pts, fill=rgba(color), width=max(1, int(round(width * self.u))), joint="curve")
        # Round caps.
        rad = width * self.u / 2.0
        for x, y in (pts[0], pts[-1]):
            self.d.ellipse((x - rad, y - rad, x + rad, y + rad), fill=rgba(color))

    def poly(self, points, color):
        self.d.polygon([(x * self.u, y * self.u) for x, y in points], fill=rgba(color))

    def ellipse(self, cx, cy, rx, ry, fill=None, outline=None, width=1.5):
        b = ((cx - rx) * self.u, (cy - ry) * self.u, (cx + rx) * self.u, (cy + ry) * self.u)
        if fill is not None:
            self.d.ellipse(b, fill=rgba(fill))
        if outline is not None:
            self.d.ellipse(b, outline=rgba(outline), width=max(1, int(round(width * self.u))))

    def arc(self, cx, cy, r, start, end, color, width=1.5):
        b = ((cx - r) * self.u, (cy - r) * self.u, (cx + r) * self.u, (cy + r) * self.u)
        self.d.arc(b, start, end, fill=rgba(color), width=max(1, int(round(width * self.u))))

    def gradient_rrect(self, x0, y0, x1, y1, r, top, bottom):
        """A rounded box filled with a vertical gradient."""
        W, H = self.img.size
        mask = Image.new("L", (W, H), 0)
        ImageDraw.Draw(mask).rounded_rectangle(self.box(x0, y0, x1, y1), int(r * self.u), fill=255)
        grad = Image.new("RGBA", (W, H))
        gd = ImageDraw.Draw(grad)
        span = max(1, (y1 - y0) * self.u - 1)
        for y in range(H):
            t = min(1.0, max(0.0, (y - y0 * self.u) / span))
            c = tuple(int(round(top[i] + (bottom[i] - top[i]) * t)) for i in range(4))
            gd.line([(0, y), (W, y)], fill=c)
        self.img.paste(grad, (0, 0), mask)

    def paste(self, other):
        self.img.alpha_composite(other.img)

    def image(self):
        return self.img.resize((self.w, self.h), Image.BOX)


def frame_image(w, h, r, top, bottom, edge, rim=None, bw=1, rim_bottom=False, edge_alpha=255):
    """A rounded box with a border of bw pixels and a 1-pixel light rim inside it."""
    a = Art(w, h)
    if edge is not None:
        a.rrect(0, 0, w, h, r, rgba(edge, edge_alpha))
    a.gradient_rrect(bw, bw, w - bw, h - bw, max(0, r - bw), rgba(top), rgba(bottom))
    img = a.image()
    if rim is not None:
        px = img.load()
        y = h - 1 - bw if rim_bottom else bw
        for x in range(bw + max(1, r - 1), w - bw - max(1, r - 1)):
            px[x, y] = rgba(rim)
    return img


def tga(img, footer=False):
    """Uncompressed 32-bit true-colour TGA, rows bottom up, 8 alpha bits."""
    w, h = img.size
    header = struct.pack("<BBBHHBHHHHBB", 0, 0, 2, 0, 0, 0, 0, 0, w, h, 32, 8)
    px = img.load()
    body = bytearray()
    for y in range(h - 1, -1, -1):
        for x in range(w):
            r, g, b, al = px[x, y]
            body += bytes((b, g, r, al))
    data = header + bytes(body)
    if footer:
        data += struct.pack("<II", 0, 0) + b"TRUEVISION-XFILE.\0"
    return data


# ---------------------------------------------------------------- icons
# Drawn on a 16 x 16 grid; strokes of 1.5 pixels; light grey on transparency.


def arrow_head(a, tip, direction, size, color):
    dx, dy = direction
    px, py = -dy, dx
    x, y = tip
    a.poly([(x, y), (x - dx * size + px * size, y - dy * size + py * size),
            (x - dx * size - px * size, y - dy * size - py * size)], color)


def doc_shape(a, x0, y0, x1, y1, fold=3.5, color=INK):
    a.line([(x0, y0), (x1 - fold, y0), (x1, y0 + fold), (x1, y1), (x0, y1), (x0, y0)], color, 1.3)
    a.line([(x1 - fold, y0), (x1 - fold, y0 + fold), (x1, y0 + fold)], color, 1.1)


def folder_shape(a, color=INK):
    a.line([(1.5, 4), (6, 4), (7.5, 5.5), (14.5, 5.5), (14.5, 13.5), (1.5, 13.5), (1.5, 4)], color, 1.3)
    a.line([(1.5, 7.5), (14.5, 7.5)], color, 1.1)


def floppy(a, color=INK):
    a.line([(2, 2), (12, 2), (14, 4), (14, 14), (2, 14), (2, 2)], color, 1.3)
    a.rrect(5, 2, 11, 6, 0.5, color)
    a.rrect(4.5, 9, 11.5, 14, 0.8, rgba(color, 110))


def magnifier(a, color=INK):
    a.ellipse(6.5, 6.5, 4.5, 4.5, outline=color, width=1.5)
    a.line([(10, 10), (14, 14)], color, 2.2)


def chevron(a, direction, color=INK):
    pts = {"left": [(10, 3.5), (5.5, 8), (10, 12.5)], "right": [(6, 3.5), (10.5, 8), (6, 12.5)],
           "up": [(3.5, 10), (8, 5.5), (12.5, 10)], "down": [(3.5, 6), (8, 10.5), (12.5, 6)]}[direction]
    a.line(pts, color, 1.8)


def icon_art(name, k=1.0):
    a = Art(16, 16, k)
    c = INK
    if name in ("left", "right", "up", "down"):
        chevron(a, name)
    elif name == "add":
        a.rrect(1.5, 1.5, 14.5, 14.5, 3, rgba(c, 40))
        a.line([(8, 4.5), (8, 11.5)], c, 1.6)
        a.line([(4.5, 8), (11.5, 8)], c, 1.6)
    elif name == "delete":
        a.line([(3, 4), (13, 4)], c, 1.4)
        a.line([(6.5, 4), (6.5, 2.5), (9.5, 2.5), (9.5, 4)], c, 1.2)
        a.line([(4.2, 4.5), (5, 14), (11, 14), (11.8, 4.5)], c, 1.3)
        a.line([(7, 6.5), (7, 12)], c, 1.0)
        a.line([(9, 6.5), (9, 12)], c, 1.0)
    elif name in ("moveup", "movedown"):
        up = name == "moveup"
        a.line([(8, 13.5 if up else 2.5), (8, 5 if up else 11)], c, 1.6)
        arrow_head(a, (8, 1.5 if up else 14.5), (0, -1 if up else 1), 4.2, c)
        a.line([(2.5, 14.5 if up else 1.5), (13.5, 14.5 if up else 1.5)], INK_DIM, 1.2)
    elif name == "duplicate":
        a.rrect(5, 5, 14.5, 14.5, 1.5, rgba(c, 60))
        a.line([(5, 5), (14.5, 5), (14.5, 14.5), (5, 14.5), (5, 5)], c, 1.2)
        a.line([(11, 2.5), (11, 1.5), (1.5, 1.5), (1.5, 11), (2.5, 11)], c, 1.2)
    elif name == "report":
        doc_shape(a, 3, 1.5, 13, 14.5)
        for y in (6.5, 9, 11.5):
            a.line([(5.5, y), (10.5, y)], INK_DIM, 1.1)
    elif name == "list":
        for y in (4, 8, 12):
            a.ellipse(3, y, 1.1, 1.1, fill=c)
            a.line([(6, y), (14, y)], c, 1.4)
    elif name == "eye":
        a.line([(1, 8), (3.5, 5), (8, 3.5), (12.5, 5), (15, 8), (12.5, 11), (8, 12.5), (3.5, 11), (1, 8)], c, 1.3)
        a.ellipse(8, 8, 2.6, 2.6, fill=c)
    elif name == "plus":
        a.line([(8, 2.5), (8, 13.5)], c, 2.0)
        a.line([(2.5, 8), (13.5, 8)], c, 2.0)
    elif name == "minus":
        a.line([(2.5, 8), (13.5, 8)], c, 2.0)
    elif name == "mul":
        a.line([(4, 4), (12, 12)], c, 1.9)
        a.line([(12, 4), (4, 12)], c, 1.9)
    elif name == "div":
        a.line([(2.5, 8), (13.5, 8)], c, 1.8)
        a.ellipse(8, 3.8, 1.4, 1.4, fill=c)
        a.ellipse(8, 12.2, 1.4, 1.4, fill=c)
    elif name == "close":
        a.line([(4, 4), (12, 12)], c, 1.5)
        a.line([(12, 4), (4, 12)], c, 1.5)
    elif name == "maximize":
        a.line([(3, 3), (13, 3), (13, 13), (3, 13), (3, 3)], c, 1.3)
        a.line([(3, 4.2), (13, 4.2)], c, 1.3)
    elif name == "unmaximize":
        a.line([(3, 6), (10, 6), (10, 13), (3, 13), (3, 6)], c, 1.3)
        a.line([(6, 6), (6, 3), (13, 3), (13, 10), (10, 10)], c, 1.2)
    elif name == "minimize":
        a.line([(3.5, 12), (12.5, 12)], c, 1.6)
    elif name == "help":
        a.ellipse(8, 8, 6.3, 6.3, outline=c, width=1.3)
        a.arc(8, 6.4, 2.3, 180, 400, c, 1.5)
        a.line([(9.6, 8.1), (8, 9.2), (8, 10)], c, 1.5)
        a.ellipse(8, 12, 0.95, 0.95, fill=c)
    elif name == "collapse":
        a.line([(3.5, 7.5), (8, 3), (12.5, 7.5)], c, 1.6)
        a.line([(3.5, 12.5), (8, 8), (12.5, 12.5)], c, 1.6)
    elif name == "load":
        # An open folder: the front flap tilted forward.
        a.line([(1.5, 12.5), (1.5, 3.5), (5.5, 3.5), (7, 5), (12.5, 5), (12.5, 7)], c, 1.3)
        a.poly([(4, 7.5), (15, 7.5), (12.5, 13.5), (1.5, 13.5)], rgba(c, 60))
        a.line([(4, 7.5), (15, 7.5), (12.5, 13.5), (1.5, 13.5), (4, 7.5)], c, 1.3)
    elif name == "save":
        floppy(a)
    elif name == "saveas":
        floppy(a, INK_DIM)
        a.line([(9, 13), (14.5, 7.5)], c, 2.0)
        a.poly([(8, 14.5), (8.2, 12.5), (9.7, 14)], c)
    elif name == "deletefile":
        doc_shape(a, 2.5, 1.5, 11.5, 14.5)
        a.ellipse(11.5, 11.5, 4.2, 4.2, fill=CLEAR)
        a.line([(9.8, 9.8), (13.2, 13.2)], c, 1.4)
        a.line([(13.2, 9.8), (9.8, 13.2)], c, 1.4)
    elif name == "directory":
        a.poly([(1.5, 4), (6, 4), (7.5, 5.5), (14.5, 5.5), (14.5, 13.5), (1.5, 13.5)], rgba(c, 50))
        folder_shape(a)
    elif name == "directoryup":
        folder_shape(a)
        a.line([(8, 12.2), (8, 9.3)], c, 1.4)
        arrow_head(a, (8, 8.3), (0, -1), 2.2, c)
    elif name == "cancel":
        a.ellipse(8, 8, 6.3, 6.3, outline=c, width=1.3)
        a.line([(5.5, 5.5), (10.5, 10.5)], c, 1.5)
        a.line([(10.5, 5.5), (5.5, 10.5)], c, 1.5)
    elif name == "ok":
        a.line([(2.5, 8.5), (6.3, 12.2), (13.5, 4)], c, 1.9)
    elif name == "default":
        a.line([(3.5, 8), (3.5, 3.5)], c, 1.3)
        arrow_head(a, (3.5, 2), (0, -1), 2.3, c)
        a.arc(8.5, 8.5, 5, 200, 520, c, 1.5)
    elif name == "enable":
        a.ellipse(8, 8, 6, 6, fill=rgba(c, 40))
        a.arc(8, 8.5, 5.2, 300, 600, c, 1.5)
        a.line([(8, 1.8), (8, 7.5)], c, 1.6)
    elif name == "pencil":
        a.line([(3.5, 12.5), (11.5, 4.5)], c, 3.0)
        a.d.line([(10 * SS, 3 * SS), (13 * SS, 6 * SS)], fill=CLEAR, width=int(0.9 * SS))
        a.poly([(1.8, 14.2), (2.4, 11.3), (4.7, 13.6)], c)
    elif name == "selector":
        a.poly([(4, 2), (4, 13.5), (7, 10.5), (9.2, 15), (11, 14.2), (8.8, 9.8), (12.8, 9.8)], c)
    elif name == "eraser":
        a.poly([(1.5, 10.5), (8.5, 3.5), (14.5, 9.5), (9.5, 14.5), (5.5, 14.5)], rgba(c, 70))
        a.line([(1.5, 10.5), (8.5, 3.5), (14.5, 9.5), (9.5, 14.5), (5.5, 14.5), (1.5, 10.5)], c, 1.2)
        a.line([(5, 7), (11, 13)], c, 1.2)
    elif name == "arrow":
        a.line([(2.5, 8), (12, 8)], c, 1.6)
        a.line([(8.5, 4), (12.8, 8), (8.5, 12)], c, 1.6)
    elif name in ("clipboardcopy", "clipboardpaste"):
        a.line([(5, 2.5), (3, 2.5), (3, 14.5), (13, 14.5), (13, 2.5), (11, 2.5)], c, 1.3)
        a.rrect(5.3, 1.3, 10.7, 4.2, 1, c)
        if name == "clipboardcopy":
            for y in (7.5, 10, 12.2):
                a.line([(5.5, y), (10.5, y)], INK_DIM, 1.1)
        else:
            a.line([(8, 6.5), (8, 12.5)], c, 1.4)
            arrow_head(a, (8, 13.5), (0, 1), 2.5, c)
    elif name == "process":
        # A gear: teeth around a ring.
        for k in range(8):
            ang = k * math.pi / 4
            a.line([(8 + 4.2 * math.cos(ang), 8 + 4.2 * math.sin(ang)),
                    (8 + 6.4 * math.cos(ang), 8 + 6.4 * math.sin(ang))], c, 2.2)
        a.ellipse(8, 8, 4.6, 4.6, fill=c)
        a.d.ellipse(((8 - 2) * SS, (8 - 2) * SS, (8 + 2) * SS, (8 + 2) * SS), fill=(0, 0, 0, 0))
    elif name == "play":
        a.poly([(4.5, 2.5), (13, 8), (4.5, 13.5)], c)
    elif name == "pause":
        a.rrect(4, 3, 7, 13, 0.6, c)
        a.rrect(9, 3, 12, 13, 0.6, c)
    elif name in ("zoomin", "zoomout", "zoomdefault"):
        magnifier(a)
        if name != "zoomdefault":
            a.line([(4.5, 6.5), (8.5, 6.5)], c, 1.3)
        if name == "zoomin":
            a.line([(6.5, 4.5), (6.5, 8.5)], c, 1.3)
        if name == "zoomdefault":
            a.ellipse(6.5, 6.5, 1.3, 1.3, fill=c)
    elif name == "bullet1":
        a.ellipse(8, 8, 2.8, 2.8, fill=c)
    elif name == "bullet2":
        a.ellipse(8, 8, 2.6, 2.6, outline=c, width=1.2)
    elif name == "bullet3":
        a.rrect(5.5, 5.5, 10.5, 10.5, 0.5, c)
    elif name in ("checkboxoff", "checkboxon", "checkboxgrayed"):
        a.rrect(1.5, 1.5, 14.5, 14.5, 3, rgba(INK_DIM))
        a.rrect(2.7, 2.7, 13.3, 13.3, 2.2, (24, 25, 28, 255))
        if name == "checkboxon":
            a.line([(4.5, 8.2), (7, 10.8), (11.8, 5.2)], c, 1.8)
        elif name == "checkboxgrayed":
            a.rrect(5, 7, 11, 9, 0.5, INK_DIM)
    elif name == "www":
        a.ellipse(8, 8, 6.3, 6.3, outline=c, width=1.2)
        a.ellipse(8, 8, 2.8, 6.3, outline=c, width=1.0)
        a.line([(1.8, 8), (14.2, 8)], c, 1.0)
        a.line([(3, 4.6), (13, 4.6)], c, 0.9)
        a.line([(3, 11.4), (13, 11.4)], c, 0.9)
    elif name == "mail":
        a.line([(1.5, 3.5), (14.5, 3.5), (14.5, 12.5), (1.5, 12.5), (1.5, 3.5)], c, 1.3)
        a.line([(1.8, 4), (8, 9), (14.2, 4)], c, 1.3)
    elif name == "phone":
        a.rrect(4, 1.5, 12, 14.5, 1.8, c)
        a.rrect(5.2, 3.2, 10.8, 11.3, 0.3, CLEAR)
        a.ellipse(8, 12.9, 0.8, 0.8, fill=CLEAR)
    else:
        raise SystemExit("no drawing for icon " + name)
    return a.image()


# ---------------------------------------------------------------- message images


def message_art(name):
    colors = {"yes": (62, 170, 98), "no": (206, 72, 72), "notice": (70, 132, 210),
              "question": (70, 132, 210), "exclamation": (222, 158, 40)}
    c = colors[name]
    a = Art(48, 48)
    white = (245, 246, 248, 255)
    if name == "exclamation":
        a.d.polygon([(24 * SS, 3 * SS), (46 * SS, 43 * SS), (2 * SS, 43 * SS)], fill=rgba(c))
        a.d.line([(24 * SS, 3 * SS), (46 * SS, 43 * SS), (2 * SS, 43 * SS), (24 * SS, 3 * SS)],
                 fill=rgba(c), width=5 * SS, joint="curve")
        a.line([(24, 16), (24, 30)], white, 4.2)
        a.ellipse(24, 37, 2.4, 2.4, fill=white)
        return a.image()
    a.ellipse(24, 24, 22, 22, fill=rgba(c))
    a.ellipse(24, 24, 22, 22, outline=(0, 0, 0, 60), width=1.0)
    if name == "yes":
        a.line([(13, 25), (21, 33), (35, 16)], white, 4.5)
    elif name == "no":
        a.line([(15, 15), (33, 33)], white, 4.5)
        a.line([(33, 15), (15, 33)], white, 4.5)
    elif name == "notice":
        a.ellipse(24, 13.5, 3, 3, fill=white)
        a.line([(24, 21), (24, 35)], white, 5)
    else:
        a.arc(24, 18.5, 7.5, 190, 405, white, 4.2)
        a.line([(29.2, 24), (24, 27.2), (24, 30)], white, 4.2)
        a.ellipse(24, 37, 2.6, 2.6, fill=white)
    return a.image()


# ---------------------------------------------------------------- cursors
# (drawing, hot x, hot y); white shapes outlined in black, 32 x 32.

BLACK = (0, 0, 0, 255)
WHITE = (255, 255, 255, 255)


ARROW = [(0, 0), (0, 17), (4.2, 13.2), (7, 19.5), (9.6, 18.4), (6.9, 12.4), (12.5, 12.4)]


def key_art(name, k=1.0):
    """The on-screen keyboard's Enter and Backspace pictures and the edit's
    keyboard button: coverage only (white), tinted by the control's colour."""
    white = (255, 255, 255)
    if name == "keyenter":
        a = Art(24, 12, k, True)
        a.line([(21.5, 1), (21.5, 7.5), (4, 7.5)], white, 1.3)
        a.line([(7.5, 4), (3.5, 7.5), (7.5, 11)], white, 1.3)
    elif name == "keybackspace":
        a = Art(20, 5, k, True)
        a.line([(19.5, 2.5), (1, 2.5)], white, 1.2)
        a.line([(3, 0.5), (0.8, 2.5), (3, 4.5)], white, 1.2)
    else:
        a = Art(16, 12, k, True)
        a.rrect(1, 2, 15, 10, 1.5, white)
        a.rrect(2, 3, 14, 9, 1, CLEAR)
        for row in range(2):
            for key in range(5):
                x = 3.5 + key * 2 + row
                a.rrect(x, 4 + row * 2, x + 1, 5 + row * 2, 0, white)
        a.rrect(5, 7.5, 11, 8.5, 0, white)
    return a.image()


KEY_IMAGES = ["keyenter", "keybackspace", "keyedit"]


def mode_art(name, k=1.0):
    """The signal generator editor's mode buttons: one period of a wave for
    the shape, falling bars for the harmonics. 24 x 18 at 1.0, so the mask
    file holds four full sectors (1064 bytes)."""
    white = (255, 255, 255)
    a = Art(24, 18, k, True)
    if name == "modeshape":
        wave = [(2 + i * 0.5, 9 - 6.5 * math.sin(i * 0.5 * 2 * math.pi / 20)) for i in range(41)]
        a.line([(1, 9), (23, 9)], (255, 255, 255, 90), 1.0)
        a.line(wave, white, 1.6)
    else:
        for i, height in enumerate((14, 10, 7.5, 5.5, 4, 3)):
            x = 2 + i * 3.6
            a.rrect(x, 16 - height, x + 2.4, 16, 0, white)
        a.line([(1, 16.5), (23, 16.5)], white, 1.0)
    return a.image()


MODE_IMAGES = ["modeshape", "modeharmonics"]


def cursor_arrow_shape(a, ox, oy, scale=1.0, hollow=False):
    pts = [(ox + 0.5 + x * scale, oy + 0.5 + y * scale) for x, y in ARROW]
    if hollow:
        a.line(pts + [pts[0]], BLACK, 2.6)
        a.line(pts + [pts[0]], WHITE, 1.0)
        return
    a.line(pts + [pts[0]], BLACK, 2.2)
    a.poly(pts, WHITE)


def double_arrow(a, x0, y0, x1, y1):
    dx, dy = x1 - x0, y1 - y0
    n = math.hypot(dx, dy)
    ux, uy = dx / n, dy / n
    for color, extra in ((BLACK, 1.1), (WHITE, 0.0)):
        a.line([(x0 + ux * 3, y0 + uy * 3), (x1 - ux * 3, y1 - uy * 3)], color, 1.6 + 2 * extra)
        for tip, d in (((x1, y1), (ux, uy)), ((x0, y0), (-ux, -uy))):
            tx, ty = tip[0] + d[0] * extra * 1.4, tip[1] + d[1] * extra * 1.4
            arrow_head(a, (tx, ty), d, 4.2 + extra * 1.4, color)


def cursor_art(name):
    a = Art(32, 32)
    if name == "arrow":
        cursor_arrow_shape(a, 1, 1)
        return a.image(), 1, 1
    if name == "hollow":
        cursor_arrow_shape(a, 1, 1, hollow=True)
        return a.image(), 1, 1
    if name == "selection":
        cursor_arrow_shape(a, 1, 1)
        for x0, y0, x1, y1 in ((14, 16, 28, 16), (14, 27, 28, 27), (14, 16, 14, 27), (28, 16, 28, 27)):
            a.line([(x0, y0), (x1, y1)], BLACK, 2.4)
        for k in range(7):
            a.line([(14.5 + k * 2, 16), (15.5 + k * 2, 16)], WHITE, 1.0)
            a.line([(14.5 + k * 2, 27), (15.5 + k * 2, 27)], WHITE, 1.0)
        for k in range(6):
            a.line([(14, 16.5 + k * 2), (14, 17.5 + k * 2)], WHITE, 1.0)
            a.line([(28, 16.5 + k * 2), (28, 17.5 + k * 2)], WHITE, 1.0)
        return a.image(), 1, 1
    if name == "wait":
        # An hourglass.
        for color, w in ((BLACK, 4.2), (WHITE, 2.0)):
            a.line([(9, 4), (23, 4)], color, w)
            a.line([(9, 28), (23, 28)], color, w)
            a.line([(10.5, 4), (10.5, 8), (16, 16), (10.5, 24), (10.5, 28)], color, w - 0.6)
            a.line([(21.5, 4), (21.5, 8), (16, 16), (21.5, 24), (21.5, 28)], color, w - 0.6)
        a.poly([(12, 8.5), (20, 8.5), (16, 14.5)], (120, 122, 128, 255))
        a.poly([(16, 20), (20.3, 26.5), (11.7, 26.5)], (120, 122, 128, 255))
        return a.image(), 16, 16
    if name == "cross":
        for color, w in ((BLACK, 3.4), (WHITE, 1.3)):
            a.line([(16, 3), (16, 13)], color, w)
            a.line([(16, 19), (16, 29)], color, w)
            a.line([(3, 16), (13, 16)], color, w)
            a.line([(19, 16), (29, 16)], color, w)
        return a.image(), 16, 16
    if name == "ibeam":
        for color, w in ((BLACK, 3.4), (WHITE, 1.3)):
            a.line([(16, 6), (16, 26)], color, w)
            a.line([(12, 5), (14.5, 5.5), (16, 6.5), (17.5, 5.5), (20, 5)], color, w)
            a.line([(12, 27), (14.5, 26.5), (16, 25.5), (17.5, 26.5), (20, 27)], color, w)
        return a.image(), 16, 16
    if name == "link":
        # A pointing hand: the index finger up, the others folded.
        hand = [(10, 3.5), (12, 2.5), (14, 3.5), (14, 12), (16, 11.2), (18, 12.2), (20, 11.5), (22, 12.7),
                (24, 12.3), (26, 14), (26, 21), (23.5, 27.5), (14.5, 27.5), (8, 20), (7, 17.5), (8.5, 16.3),
                (10, 16.8), (10, 3.5)]
        a.line(hand, BLACK, 2.2)
        a.poly(hand, WHITE)
        for x, y0 in ((14, 12.5), (18, 12.7), (22, 13.2)):
            a.line([(x, y0), (x, y0 + 4.5)], BLACK, 1.0)
        return a.image(), 12, 3
    if name == "no":
        for color, w in ((BLACK, 5.4), (WHITE, 3.0)):
            a.ellipse(16, 16, 11, 11, outline=color, width=w)
            a.line([(8.5, 8.5), (23.5, 23.5)], color, w)
        return a.image(), 16, 16
    if name == "pen":
        for color, w in ((BLACK, 6.2), (WHITE, 4.0)):
            a.line([(7.5, 24.5), (25, 7)], color, w)
        a.poly([(2, 30), (3.6, 23.2), (8.8, 28.4)], BLACK)
        a.line([(21.5, 7.5), (24.5, 10.5)], BLACK, 1.0)
        return a.image(), 2, 29
    if name == "eraser":
        shape = [(3, 21), (15, 9), (25, 19), (15.5, 28.5), (10.5, 28.5)]
        a.line(shape + [shape[0]], BLACK, 2.4)
        a.poly(shape, WHITE)
        a.poly([(3, 21), (9, 15), (19, 25), (15.5, 28.5), (10.5, 28.5)], (150, 152, 158, 255))
        a.line([(9, 15), (19, 25)], BLACK, 1.2)
        return a.image(), 7, 27
    if name == "move":
        double_arrow(a, 16, 3, 16, 29)
        double_arrow(a, 3, 16, 29, 16)
        return a.image(), 16, 16
    if name == "size":
        double_arrow(a, 6, 6, 26, 26)
        return a.image(), 16, 16
    if name == "arrowud":
        double_arrow(a, 16, 3, 16, 29)
        return a.image(), 16, 16
    if name == "arrowlr":
        double_arrow(a, 3, 16, 29, 16)
        return a.image(), 16, 16
    raise SystemExit("no drawing for cursor " + name)


# ---------------------------------------------------------------- element images
# Every image gets a name of the form "tx" + element + set + state (+ "s" for
# the small-corner layer).


class Definition:
    def __init__(self):
        self.images = []          # (name, PIL image)
        self.names = set()

    def image(self, name):
        return dict(self.images)[name]

    def add(self, name, img):
        if name in self.names:
            raise SystemExit("image %s drawn twice" % name)
        self.names.add(name)
        self.images.append((name, img))
        return name


def lighter(c, k):
    return tuple(max(0, min(255, v + k)) for v in c[:3])


BUTTON_LOOK = {
    "normal": dict(top=(74, 77, 83), bottom=(63, 66, 71), edge=(20, 21, 23), rim=(90, 94, 101)),
    "hl": dict(top=(84, 88, 94), bottom=(72, 75, 81), edge=(20, 21, 23), rim=(104, 108, 115)),
    "clicked": dict(top=(44, 46, 50), bottom=(52, 54, 58), edge=(16, 17, 19), rim=None),
    "clickedhl": dict(top=(50, 52, 57), bottom=(58, 61, 66), edge=(16, 17, 19), rim=None),
    "focused": dict(top=(76, 79, 85), bottom=(65, 68, 73), edge=(30, 31, 34), rim=(92, 96, 103)),
    "disabled": dict(top=(52, 54, 58), bottom=(50, 52, 56), edge=(32, 33, 36), rim=None),
}


def button_states(d, prefix, size=12, r=3, alpha=255):
    """State items for a raised button look, each with a large and a small layer."""
    states = []
    for state in REACTING_STATES:
        look = BUTTON_LOOK[state]
        big = d.add(prefix + state, frame_image(size, size, r, rgba(look["top"], alpha),
                                                  rgba(look["bottom"], alpha), look["edge"], look["rim"]))
        small = d.add(prefix + state + "s", frame_image(6, 6, 1.5, rgba(look["top"], alpha),
                                                          rgba(look["bottom"], alpha), look["edge"], None))
        attrs = {}
        layers = [layer(big, hcorner=4, vcorner=4), layer(small, hcorner=2, vcorner=2)]
        if state == "focused":
            attrs = focus_ring()
            for item in layers:
                item[1]["changecolortomain1"] = "0"
        states.append((state, attrs, layers))
    return states


def focus_ring(inset=1, corner=3):
    """A state's outline in main colour 1, over a layer that keeps its greys."""
    return {"rectanglecolor": "E2E2E2FF", "color": "00000000", "rectangleborderx": str(inset),
            "rectanglebordery": str(inset), "cornersize": str(corner), "changecolortomain1": "255"}


def layer(image_id, **params):
    return ("image", dict([("id", image_id)] + [(k, str(v)) for k, v in params.items()]))


# The larger size factors that marks and arrows are drawn for, largest first:
# a state's layers go from the largest down, and the first whose minimum
# size the control reaches is drawn, so nothing is a bitmap scaled up.
DRAWN_SCALES = [(2.0, "x20"), (1.5, "x15")]


def scaled_layers(d, name, draw, minimum, **params):
    """The layers of one picture at every drawn scale: draw(k) gives the
    image for size factor k, minimum(k) the (width, height) from which it is
    used; corner parameters grow with the scale."""
    layers = []
    for k, suffix in DRAWN_SCALES:
        mw, mh = minimum(k)
        grown = dict((key, int(round(v * k)) if key in ("hcorner", "vcorner") else v) for key, v in params.items())
        layers.append(layer(d.add(name + suffix, draw(k)), minw=mw, minh=mh, **grown))
    layers.append(layer(d.add(name, draw(1.0)), **params))
    return layers


def well_states(d, prefix, size, r, reacting):
    """A sunken field (edit, list): dark inside, a light rim at the bottom."""
    looks = {
        "normal": (WELL, WELL, EDGE, (58, 61, 66)),
        "hl": ((33, 34, 37), (33, 34, 37), (12, 13, 14), (72, 75, 81)),
        "focused": ((31, 32, 35), (31, 32, 35), EDGE, (58, 61, 66)),
        "disabled": ((36, 37, 40), (36, 37, 40), (28, 29, 31), None),
    }
    order = ["normal", "hl", "focused", "disabled"] if reacting else ["normal", "focused", "disabled"]
    states = []
    for state in order:
        top, bottom, edge, rim = looks[state]
        name = d.add(prefix + state, frame_image(size, size, r, top, bottom, edge, rim, rim_bottom=True))
        attrs = {}
        layers = [layer(name, hcorner=r + 1, vcorner=r + 1)]
        if state == "focused":
            attrs = focus_ring(0, r)
            layers[0][1]["changecolortomain1"] = "0"
        states.append((state, attrs, layers))
    return states


def flat_states(d, prefix, size, r, fill, edge, rim, corner):
    name = d.add(prefix + "normal", frame_image(size, size, r, fill, lighter(fill, -3), edge, rim))
    return [("normal", {}, [layer(name, hcorner=corner, vcorner=corner)])]


def caption_items(d, element, tint):
    """The three caption sizes of a frame element; a light line along the top
    takes the main colour's tint.

    A caption image is drawn at its own height and cut off at the band, but
    images are not scaled with the style's size factors while the band is:
    so the image is as tall as the band at the largest factor, its gradient
    spans the band at factor 1 and its line sits at the top, where it never
    runs through the caption text."""
    items = []
    for size_name, height, font in (("smallcaption", 16, "small"), ("normalcaption", 20, "normal"),
                                    ("largecaption", 26, "large1")):
        base = (54, 57, 62) if element == "window" else (50, 52, 57)
        tall = height * MAX_SIZE_FACTOR
        a = Art(12, tall)
        a.gradient_rrect(0, 0, 12, height, 0, rgba(lighter(base, 6)), rgba(lighter(base, -4)))
        a.rrect(0, height, 12, tall, 0, lighter(base, -4))
        img = a.image()
        px = img.load()
        for x in range(12):
            px[x, 0] = grey(150)
        normal = d.add("tx%s%snormal" % (element, size_name), img)
        img2 = img.copy()
        px2 = img2.load()
        for x in range(12):
            for y in range(1, tall):
                r, g, b, al = px2[x, y]
                px2[x, y] = (min(255, r + 8), min(255, g + 8), min(255, b + 8), al)
            px2[x, 0] = grey(ACCENT_GREY)
        focused = d.add("tx%s%sfocused" % (element, size_name), img2)
        attrs = {"captionheight": str(height), "captionimageheight": str(height), "captionfont": font,
                 "captiontextcolor": "DCDEE2FF", "contentleftborder": "6", "contentrightborder": "4",
                 "contenttopborder": "1", "contentbottomborder": "1", "centertext": "0",
                 "backgroundundercaption": "1", "changecolortomain0": str(tint)}
        states = [("normal", {}, [layer(normal, hcorner=2, vcorner=3)]),
                  ("focused", {}, [layer(focused, hcorner=2, vcorner=3)])]
        items.append((size_name, attrs, states))
    return items


def image_set(name, attrs, states):
    return (name, attrs, states)


def frame_element(d, element, image_states, image_attrs, tint, extra_sets=()):
    sets = [image_set("image", image_attrs, image_states)]
    sets += caption_items(d, element, tint)
    sets += list(extra_sets)
    return (element, {}, sets)


def selection_sets(d, prefix):
    """The item selection of lists and menus: an amber band and an orange outline.

    The band is dark enough for the light item text to keep a contrast of
    4.5:1 on it once the main colour turns it amber."""
    band_n = d.add(prefix + "selecteditemnormal",
                   frame_image(10, 18, 2, grey(136), grey(124), None, None, bw=0))
    band_d = d.add(prefix + "selecteditemdisabled",
                   frame_image(10, 18, 2, grey(70), grey(64), None, None, bw=0))
    a = Art(10, 18)
    a.rrect(0, 0, 10, 18, 2.5, grey(ACCENT_GREY))
    a.d.rounded_rectangle(a.box(1, 1, 9, 17), int(1.5 * SS), fill=(0, 0, 0, 0))
    outline = d.add(prefix + "selectornormal", a.image())
    selected = image_set("selecteditem", {"changecolortomain0": "255"}, [
        ("normal", {}, [layer(band_n, hcorner=3, vcorner=3)]),
        ("disabled", {}, [layer(band_d, hcorner=3, vcorner=3, changecolortomain0=0)]),
    ])
    selector = image_set("selector", {"changecolortomain1": "255"}, [
        ("normal", {}, [layer(outline, hcorner=3, vcorner=3)]),
    ])
    return selector, selected


def check_sets(d, prefix, round_box):
    """"image" (the whole control), then "on", "off", "grayed" boxes of 16 x 16."""
    def box(state, kind, k):
        a = Art(16, 16, k)
        r = 7.5 if round_box else 3.5
        edge = {"normal": 112, "hl": 140, "clicked": 96, "clickedhl": 120, "focused": 150, "disabled": 70}[state]
        inner = {"normal": 28, "hl": 34, "clicked": 22, "clickedhl": 26, "focused": 30, "disabled": 38}[state]
        if kind == "on":
            fill = {"normal": ACCENT_GREY, "hl": 240, "clicked": 200, "clickedhl": 214, "focused": 232,
                    "disabled": 96}[state]
            a.rrect(1, 1, 15, 15, r - 0.5, grey(fill))
            mark = grey(30)
            if round_box:
                a.ellipse(8, 8, 3, 3, fill=mark)
            else:
                a.line([(4.6, 8.3), (7, 10.7), (11.5, 5.4)], mark, 1.9)
        else:
            a.rrect(1, 1, 15, 15, r - 0.5, grey(edge))
            a.rrect(2.3, 2.3, 13.7, 13.7, max(0.5, r - 1.8), grey(inner))
            if kind == "grayed":
                if round_box:
                    a.ellipse(8, 8, 2.6, 2.6, fill=grey(edge))
                else:
                    a.rrect(5, 7, 11, 9, 0.6, grey(edge))
        return a.image()

    sets = []
    # The control's own background: faint, a little lighter under the mouse.
    bg = []
    for state, v, al in (("normal", 255, 8), ("hl", 255, 20), ("disabled", 255, 4)):
        name = d.add("%simage%s" % (prefix, state), frame_image(10, 10, 3, grey(v, al), grey(v, al), None, None,
                                                                 bw=0))
        bg.append((state, {}, [layer(name, hcorner=4, vcorner=4)]))
    sets.append(image_set("image", {"borderx": "0", "bordery": "0"}, bg))
    for kind in ("on", "off", "grayed"):
        states = []
        for state in REACTING_STATES:
            params = {"hcorner": 7 if round_box else 5, "vcorner": 7 if round_box else 5}
            if kind == "on" and state == "disabled":
                params["changecolortomain1"] = 0
            # From the scaled size of a list's check box (the smallest place a
            # mark is drawn in) on.
            states.append((state, {}, scaled_layers(
                d, "%s%s%s" % (prefix, kind, state), lambda k, state=state, kind=kind: box(state, kind, k),
                lambda k: (int(round(14 * k)), int(round(14 * k))), **params)))
        attrs = {"changecolortomain1": "255"} if kind == "on" else {}
        sets.append(image_set(kind, attrs, states))
    return sets


def slider_track(w, h, groove, fill_top, fill_bottom, edge, rim):
    """A rounded groove of the given height, centred in a w x h image."""
    a = Art(w, h)
    y0 = (h - groove) // 2
    a.rrect(0, y0, w, y0 + groove, groove / 2.0, rgba(edge))
    a.gradient_rrect(1, y0 + 1, w - 1, y0 + groove - 1, groove / 2.0 - 1, rgba(fill_top), rgba(fill_bottom))
    img = a.image()
    if rim is not None:
        px = img.load()
        for x in range(3, w - 3):
            px[x, y0 + groove - 1] = rgba(rim)
    return img


def build_elements(d):
    els = []
    # Frames.
    win_states = flat_states(d, "txwindowimage", 12, 0, WINDOW, (12, 13, 14), (52, 55, 60), 4)
    els.append(frame_element(d, "window", win_states, {"borderx": "1", "bordery": "1"}, 72))
    panel_states = flat_states(d, "txpanelimage", 12, 3, PANEL, (28, 29, 32), (60, 63, 68), 4)
    els.append(frame_element(d, "panel", panel_states, {"borderx": "1", "bordery": "1"}, 60))
    els.append(frame_element(d, "control", well_states(d, "txcontrolimage", 10, 2, False),
                             {"borderx": "2", "bordery": "2"}, 60))
    els.append(frame_element(d, "edit", well_states(d, "txeditimage", 10, 2, True),
                             {"borderx": "4", "bordery": "2"}, 60))
    menu_states = flat_states(d, "txmenuimage", 12, 3, (44, 46, 50), (10, 10, 11), (62, 65, 70), 4)
    selector, selected = selection_sets(d, "txmenu")
    els.append(frame_element(d, "menu", menu_states, {"borderx": "2", "bordery": "3"}, 60, (selector, selected)))
    # Buttons.
    els.append(("button", {"contentmovex": "0", "contentmovey": "1"},
                [image_set("image", {"borderx": "3", "bordery": "2"}, button_states(d, "txbuttonimage"))]))
    cap_states = []
    for state, v, al in (("normal", 255, 10), ("hl", 255, 34), ("clicked", 0, 70), ("clickedhl", 0, 50),
                         ("focused", 255, 22), ("disabled", 255, 4)):
        name = d.add("txcaptionbuttonimage" + state, frame_image(10, 10, 3, grey(v, al), grey(v, al), None, None,
                                                                   bw=0))
        cap_states.append((state, {}, [layer(name, hcorner=4, vcorner=4)]))
    els.append(("captionbutton", {"contentmovex": "0", "contentmovey": "1"},
                [image_set("image", {"borderx": "1", "bordery": "1"}, cap_states)]))
    # Check boxes and radio buttons.
    els.append(("checkbox", {}, check_sets(d, "txcheckbox", False)))
    els.append(("radiobutton", {}, check_sets(d, "txradiobutton", True)))
    # Tracker and progress bar.
    tr_image = []
    for state, top, bottom, edge in (("normal", 26, 30, 14), ("hl", 30, 34, 14), ("disabled", 34, 36, 26)):
        name = d.add("txtrackerimage" + state, slider_track(16, 18, 6, grey(top), grey(bottom), grey(edge),
                                                            grey(56)))
        tr_image.append((state, {}, [layer(name, hcorner=4, vcorner=8)]))
    tr_sel = []
    for state, v in (("normal", ACCENT_GREY), ("hl", 240), ("clicked", 212), ("clickedhl", 232), ("focused", 236),
                     ("disabled", 104)):
        name = d.add("txtrackerselector" + state, slider_track(16, 18, 6, grey(min(255, v + 10)), grey(v - 16),
                                                               grey(max(0, v - 120)), None))
        params = {"hcorner": 4, "vcorner": 8}
        if state == "disabled":
            params["changecolortomain1"] = 0
        tr_sel.append((state, {}, [layer(name, **params)]))
    vb = []
    for state, look in (("normal", "normal"), ("hl", "hl"), ("clicked", "clicked"), ("disabled", "disabled")):
        l = BUTTON_LOOK[look]
        name = d.add("txtrackervaluebutton" + state, frame_image(12, 18, 3, l["top"], l["bottom"], l["edge"],
                                                                 l["rim"]))
        # The button is as wide as its layer's minimal width.
        vb.append((state, {"minimalsizebycorners": "1"}, [layer(name, minw=64, hcorner=4, vcorner=4)]))
    els.append(("tracker", {"selectoroverlay": "0", "bordersize": "4", "enablevaluebutton": "1"}, [
        image_set("image", {"borderx": "0", "bordery": "0"}, tr_image),
        image_set("selector", {"changecolortomain1": "255"}, tr_sel),
        image_set("valuebutton", {}, vb),
    ]))
    pb_image = []
    for state, top, edge in (("normal", 26, 14), ("disabled", 36, 26)):
        name = d.add("txprogressbarimage" + state, frame_image(12, 14, 3, grey(top), grey(top + 4), grey(edge),
                                                               grey(56), rim_bottom=True))
        pb_image.append((state, {}, [layer(name, hcorner=4, vcorner=4)]))
    pb_sel = []
    for state, v in (("normal", 180), ("disabled", 100)):
        a = Art(12, 14)
        a.gradient_rrect(2, 2, 10, 12, 1.5, grey(min(255, v + 16)), grey(v - 18))
        name = d.add("txprogressbarselector" + state, a.image())
        params = {"hcorner": 4, "vcorner": 4}
        if state == "disabled":
            params["changecolortomain3"] = 0
        pb_sel.append((state, {}, [layer(name, **params)]))
    els.append(("progressbar", {"selectoroverlay": "0", "bordersize": "2", "enablevaluebutton": "0"}, [
        image_set("image", {"borderx": "0", "bordery": "0"}, pb_image),
        image_set("selector", {"changecolortomain3": "170"}, pb_sel),
    ]))
    # Rotator and knob.
    els.append(("rotator", {"baseangle": "0.785398", "selectorratio": "0.62"}, rotary_sets(d, "txrotator", False)))
    els.append(("knob", {"baseangle": "0.785398", "selectorratio": "0.62"}, rotary_sets(d, "txknob", True)))
    # Scroll bars.
    els.append(("hscrollbar", {"arrowsize": "14"}, scrollbar_sets(d, "txhscrollbar", False)))
    els.append(("vscrollbar", {"arrowsize": "14"}, scrollbar_sets(d, "txvscrollbar", True)))
    # Strips.
    els.append(("tabset", {}, strip_sets(d, "txtabset", True)))
    els.append(("menubar", {}, strip_sets(d, "txmenubar", False)))
    # Check marks of items: the icons of the check box states.
    els.append(("controlcheckbox", {"iconon": "iconcheckboxon", "iconoff": "iconcheckboxoff",
                                    "icongrayed": "iconcheckboxgrayed", "alpha": "255"}, []))
    selector, selected = selection_sets(d, "txlistcontrol")
    els.append(("listcontrol", {}, [selector, selected]))
    els.append(("treecontrol", {"linecolor": "8C9099A0", "fillcolor": "2A2C30E0", "parentcrossoffset": "3"}, []))
    els.append(("splitter", {}, splitter_sets(d)))
    for element, _, sets in els:
        if element in REACTING_ELEMENTS:
            for name, attrs, states in sets:
                if (element, name) not in STILL_SETS:
                    complete_states(d, attrs, states)
    return els


# Controls that follow the mouse, focus and pressing; every set they draw has
# all six states. The value display of a progress bar only dims.
REACTING_ELEMENTS = {"button", "captionbutton", "checkbox", "radiobutton", "tracker", "progressbar", "rotator",
                     "knob", "hscrollbar", "vscrollbar", "edit", "tabset", "menubar", "splitter"}
STILL_SETS = {("progressbar", "image"), ("progressbar", "selector"), ("tabset", "image"), ("menubar", "image"),
              ("edit", "smallcaption"), ("edit", "normalcaption"), ("edit", "largecaption")}
# A missing state is drawn from another: (state, from, brightness change).
DERIVED_STATES = [("hl", "normal", 12), ("clicked", "hl", -14), ("clickedhl", "clicked", 6),
                  ("focused", "normal", 6), ("disabled", "normal", None)]


def shade(img, delta):
    """Every colour byte moved by delta; None: half the alpha, for a dimmed state."""
    out = img.copy()
    px = out.load()
    for y in range(out.size[1]):
        for x in range(out.size[0]):
            r, g, b, a = px[x, y]
            if delta is None:
                px[x, y] = (r, g, b, a // 2)
            else:
                px[x, y] = tuple(max(0, min(255, v + delta)) for v in (r, g, b)) + (a,)
    return out


def complete_states(d, set_attrs, states):
    present = {state: (attrs, layers) for state, attrs, layers in states}
    tinted = any(int(set_attrs.get("changecolortomain%d" % i, "0")) for i in range(4))
    for state, source, delta in DERIVED_STATES:
        if state in present:
            continue
        attrs, layers = present[source]
        new_layers = []
        for _, params in layers:
            old = params["id"]
            at = old.rfind(source)
            new_id = d.add(old[:at] + state + old[at + len(source):], shade(d.image(old), delta))
            new_params = dict(params, id=new_id)
            if state == "disabled" and tinted:
                for i in range(4):
                    new_params["changecolortomain%d" % i] = "0"
            new_layers.append(("image", new_params))
        present[state] = ({} if state == "disabled" else dict(attrs), new_layers)
    states[:] = [(state, present[state][0], present[state][1]) for state in REACTING_STATES]


def rotary_sets(d, prefix, knob):
    states = []
    for state, body, ring in (("normal", 58, 96), ("hl", 66, 110), ("clicked", 54, 120), ("disabled", 46, 66)):
        a = Art(32, 32)
        if knob:
            # The scale: a dark arc over the turning range.
            a.arc(16, 16, 14.2, 135, 405, grey(24), 3.0)
            a.arc(16, 16, 14.2, 135, 405, grey(ring - 30, 200), 1.0)
        else:
            a.ellipse(16, 16, 15.2, 15.2, fill=grey(16))
            a.gradient_rrect(1.5, 1.5, 30.5, 30.5, 14.5, grey(body + 16), grey(body - 12))
            a.ellipse(16, 16, 14.5, 14.5, outline=grey(ring), width=0.8)
        name = d.add(prefix + "image" + state, a.image())
        states.append((state, {}, [layer(name)]))
    sets = [image_set("image", {"borderx": "0", "bordery": "0"}, states)]
    sel = []
    for state, v in (("normal", ACCENT_GREY), ("hl", 244), ("clicked", 255), ("disabled", 110)):
        a = Art(6, 6)
        a.ellipse(3, 3, 2.8, 2.8, fill=grey(20, 200))
        a.ellipse(3, 3, 2.1, 2.1, fill=grey(v))
        name = d.add(prefix + "selector" + state, a.image())
        params = {"changecolortomain1": 0} if state == "disabled" else {}
        sel.append((state, {}, [layer(name, **params)]))
    sets.append(image_set("selector", {"changecolortomain1": "255"}, sel))
    if knob:
        caps = []
        for state, body in (("normal", 62), ("hl", 70), ("clicked", 56), ("disabled", 48)):
            a = Art(32, 32)
            a.ellipse(16, 17, 11.5, 11.5, fill=grey(0, 90))
            a.ellipse(16, 16, 11, 11, fill=grey(14))
            a.gradient_rrect(5.8, 5.8, 26.2, 26.2, 10.2, grey(body + 20), grey(body - 14))
            name = d.add(prefix + "valuebutton" + state, a.image())
            caps.append((state, {}, [layer(name)]))
        sets.append(image_set("valuebutton", {}, caps))
    else:
        # A faint well under the disc for the value text: its height (a line
        # of the normal font and its content borders) is the strip's.
        wells = []
        for state, v, al in (("normal", 120, 40), ("hl", 150, 56), ("clicked", 100, 64), ("disabled", 90, 28)):
            a = Art(32, 20)
            a.rrect(2, 2, 30, 18, 3, grey(v, al))
            name = d.add(prefix + "valuebutton" + state, a.image())
            wells.append((state, {}, [layer(name, hcorner=4, vcorner=4)]))
        sets.append(image_set("valuebutton", {}, wells))
    return sets


def scrollbar_sets(d, prefix, vertical):
    def arrows(state, k):
        arrow = {"normal": 150, "hl": 196, "disabled": 80}[state]
        length, thick = 40, 14
        a = Art(thick, length, k) if vertical else Art(length, thick, k)
        if vertical:
            a.rrect(0, 0, thick, length, 0, (32, 33, 36, 255))
            a.rrect(3, 14, thick - 3, length - 14, 2, (26, 27, 30, 255))
            a.poly([(3.5, 9), (7, 5), (10.5, 9)], grey(arrow))
            a.poly([(3.5, length - 9), (7, length - 5), (10.5, length - 9)], grey(arrow))
        else:
            a.rrect(0, 0, length, thick, 0, (32, 33, 36, 255))
            a.rrect(14, 3, length - 14, thick - 3, 2, (26, 27, 30, 255))
            a.poly([(9, 3.5), (5, 7), (9, 10.5)], grey(arrow))
            a.poly([(length - 9, 3.5), (length - 5, 7), (length - 9, 10.5)], grey(arrow))
        return a.image()

    image = []
    # A scaled bar is used from about its thickness (a frame may take a pixel
    # or two of it) and the length of both arrows on.
    def bar_minimum(k):
        thick, ends = int(14 * k * 0.9), int(round(28 * k))
        return (thick, ends) if vertical else (ends, thick)

    for state in ("normal", "hl", "disabled"):
        params = {"vcorner": 14, "hcorner": 3} if vertical else {"hcorner": 14, "vcorner": 3}
        image.append((state, {}, scaled_layers(d, prefix + "image" + state, lambda k, state=state: arrows(state, k),
                                               bar_minimum, **params)))
    def thumb(v, k):
        a = Art(14, 14, k)
        a.gradient_rrect(3, 3, 11, 11, 3, grey(v + 6), grey(v - 6))
        return a.image()

    # A scaled thumb is used from about the bar's thickness across and the
    # shortest thumb along.
    def thumb_minimum(k):
        across, along = int(14 * k * 0.9), int(12 * k * 0.9)
        return (across, along) if vertical else (along, across)

    loc = []
    for state, v in (("normal", 78), ("hl", 98), ("clicked", 118), ("disabled", 50)):
        # The normal state's height is the shortest thumb.
        loc.append((state, {"height": "12"} if state == "normal" else {},
                    scaled_layers(d, prefix + "locator" + state, lambda k, v=v: thumb(v, k), thumb_minimum,
                                  hcorner=5, vcorner=5)))
    return [image_set("image", {"borderx": "0", "bordery": "0"}, image), image_set("locator", {}, loc)]


def strip_sets(d, prefix, tabs):
    h = 24 if tabs else 22
    a = Art(12, h)
    a.rrect(0, 0, 12, h, 0, (34, 35, 38, 255))
    img = a.image()
    px = img.load()
    for x in range(12):
        px[x, h - 1] = (56, 59, 64, 255) if tabs else (20, 21, 23, 255)
    strip = d.add(prefix + "imagenormal", img)
    sets = [image_set("image", {"borderx": "0", "bordery": "0"}, [("normal", {}, [layer(strip, hcorner=2,
                                                                                               vcorner=3)])])]

    def tab(fill, edge, line=None, alpha=255):
        t = Art(16, h)
        if tabs:
            t.rrect(0, 2, 16, h + 4, 4, rgba(edge, alpha))
            t.rrect(1, 3, 15, h + 4, 3, rgba(fill, alpha))
        else:
            t.rrect(1, 2, 15, h - 2, 3, rgba(fill, alpha))
        im = t.image()
        if line is not None:
            p = im.load()
            for x in range(3, 13):
                p[x, 3 if tabs else h - 3] = grey(line)
                if tabs:
                    p[x, 4] = grey(line)
        return im

    item = []
    looks = (("normal", (42, 44, 48), (24, 25, 28), 255), ("hl", (52, 55, 60), (24, 25, 28), 255),
             ("disabled", (38, 39, 42), (30, 31, 34), 255)) if tabs else \
        (("normal", (255, 255, 255), (0, 0, 0), 6), ("hl", (72, 75, 81), (0, 0, 0), 255),
         ("focused", (255, 255, 255), (0, 0, 0), 16), ("disabled", (255, 255, 255), (0, 0, 0), 2))
    for state, fill, edge, alpha in looks:
        name = d.add(prefix + "item" + state, tab(fill, edge, None, alpha))
        item.append((state, {}, [layer(name, hcorner=5, vcorner=5)]))
    sets.append(image_set("item", {}, item))
    sel = []
    for state, fill in (("normal", PANEL), ("hl", lighter(PANEL, 6)), ("disabled", (40, 42, 45))):
        name = d.add(prefix + "selecteditem" + state,
                     tab(fill, (24, 25, 28), ACCENT_GREY if state != "disabled" else 90) if tabs
                     else frame_image(16, h, 3, grey({"normal": 158, "hl": 170, "disabled": 66}[state]),
                                      grey({"normal": 142, "hl": 154, "disabled": 60}[state]), None, None, bw=0))
        params = {"hcorner": 5, "vcorner": 5}
        if state == "disabled":
            params["changecolortomain1"] = 0
            params["changecolortomain0"] = 0
        sel.append((state, {}, [layer(name, **params)]))
    # Tabs: the top line takes the accent gently; menu bar: an amber band.
    attrs = {"changecolortomain1": "64"} if tabs else {"changecolortomain0": "255"}
    sets.append(image_set("selecteditem", attrs, sel))
    return sets


def splitter_sets(d):
    sets = []
    for set_name, vertical in (("vimage", True), ("himage", False)):
        states = []
        for state, mid in (("normal", 50), ("hl", 72), ("clicked", 170), ("disabled", 44)):
            w, h = (5, 16) if vertical else (16, 5)
            img = Image.new("RGBA", (w, h))
            px = img.load()
            profile = [WINDOW[0], mid - 8, mid, mid - 8, WINDOW[0]]
            for y in range(h):
                for x in range(w):
                    v = profile[x] if vertical else profile[y]
                    px[x, y] = grey(v)
            name = d.add("txsplitter%s%s" % (set_name, state), img)
            params = {"vcorner": 0, "hcorner": 0}
            if state == "clicked":
                params["changecolortomain1"] = 255
            states.append((state, {}, [layer(name, **params)]))
        sets.append(image_set(set_name, {}, states))
    return sets


# ---------------------------------------------------------------- document

MAIN_COLORS = ["F9A002B6", "F9A002FF", "E7DE81DC", "2CE312FF"]


def esc(text):
    return (text.replace("&", "&amp;").replace("<", "&lt;").replace(">", "&gt;").replace('"', "&quot;")
            .replace("'", "&apos;"))


def tag(name, attrs, children=""):
    text = "<" + name + "".join(' %s="%s"' % (k, esc(v)) for k, v in attrs)
    return text + ("/>" if not children else ">" + children + "</%s>" % name)


def set_xml(image_set_item):
    name, attrs, states = image_set_item
    body = ""
    for state, state_attrs, layers in states:
        body += tag(state, list(state_attrs.items()), "".join(tag(n, list(a.items())) for n, a in layers))
    return tag(name, list(attrs.items()), body)


def document(resources, elements):
    """resources: (id, offset, size, extra attributes) in binary order."""
    root = [("maincolor%d" % i, c) for i, c in enumerate(MAIN_COLORS)]
    root += [("iconcolor", "D6D9DE"), ("ResizeX", "1.0"), ("ResizeY", "1.0")]
    root += [(name, str(value)) for name, value in METRICS]
    parts = []
    parts.append(tag("resources", [], "".join(
        tag("resource", [("id", rid), ("offset", str(off)), ("size", str(size))] + extra)
        for rid, off, size, extra in resources)))
    for item in ("defaultcontrolsizes", "minimalcontrolsizes"):
        attrs = [("x", "12"), ("y", "12")]
        for t in CONTROL_TYPES[3:]:
            dw, dh, mw, mh = CONTROL_SIZES[t]
            attrs += [(t + "x", str(dw if item[0] == "d" else mw)), (t + "y", str(dh if item[0] == "d" else mh))]
        parts.append(tag(item, attrs))
    fonts = ""
    for name, height, bold, italic in FONTS:
        faces = "".join(tag("face", [("name", f), ("bold", str(bold)), ("italic", str(italic))]) for f in FACES)
        fonts += tag(name, [("height", str(height)), ("bold", str(bold)), ("italic", str(italic))], faces)
    parts.append(tag("fonts", [], fonts))
    parts.append(tag("colors", [("text", "D9DBDFFF"), ("shape", "9EA2AAFF"), ("highlight", "F9A002FF"),
                                ("light", "5C6068FF"), ("dark", "141517FF"), ("red", "E5534BFF"),
                                ("green", "4CC46EFF"), ("blue", "4C9BFFFF"), ("disabledalpha", "0.45"),
                                ("focusedalpha", "1.0"), ("highlightedalpha", "1.0"), ("clickedalpha", "1.0")]))
    rendering = ""
    for t in CONTROL_TYPES:
        invert = "0" if t == "window" else "-1"
        shadow = "0" if t in ("edit", "listbox", "treecontrol", "menu", "control") else "60"
        rendering += tag(t, [("invert", invert), ("textshadowalpha", shadow)])
    parts.append(tag("contentrendering", [], rendering))
    for element, attrs, sets in elements:
        parts.append(tag(element, list(attrs.items()), "".join(set_xml(s) for s in sets)))
    text = '<?xml version="1.0" encoding="utf-8"?>\n' + tag("solution", root, "".join(parts)) + "\n"
    return text.encode("utf-8")


def referenced_images(elements):
    names = []
    for element, attrs, sets in elements:
        for key in ("iconon", "iconoff", "icongrayed"):
            if key in attrs:
                names.append(attrs[key])
        for _, _, states in sets:
            for _, _, layers in states:
                names += [a["id"] for _, a in layers]
    return names


def build():
    """The container bytes and the drawn images by name (for previews)."""
    d = Definition()
    elements = build_elements(d)
    blobs = []   # (id, bytes, extra attributes)
    drawn = {}
    for name in ICONS:
        img = icon_art(name)
        drawn["icon" + name] = img
        blobs.append(("icon" + name, tga(img), []))
        # The marks and arrows of controls also at the larger scales; the
        # style takes "icon<name><scale>" where it is drawn.
        if name in SCALED_ICONS:
            for k, suffix in DRAWN_SCALES:
                blobs.append(("icon" + name + suffix, tga(icon_art(name, k)), []))
    for name in KEY_IMAGES:
        drawn[name] = key_art(name)
        blobs.append((name, tga(drawn[name]), []))
        for k, suffix in DRAWN_SCALES:
            blobs.append((name + suffix, tga(key_art(name, k)), []))
    for name in MODE_IMAGES:
        drawn[name] = mode_art(name)
        blobs.append((name, tga(drawn[name]), []))
        for k, suffix in DRAWN_SCALES:
            blobs.append((name + suffix, tga(mode_art(name, k)), []))
    # The product editor's band icons and points, whose plain drawings are
    # the resource package's, for the larger scales: the style's loader
    # takes these when it reads them for a scale.
    for name, shape in package_art.BAND_SHAPES:
        for k, suffix in DRAWN_SCALES:
            blobs.append((name.lower() + suffix, package_art.band_icon(shape, k), []))
    for n in range(0, 11):
        for k, suffix in DRAWN_SCALES:
            blobs.append(("eqeqpoint%s%s" % (n if n > 0 else "", suffix), package_art.band_point(n, k), []))
    for name in BITMAPS:
        img = message_art(name)
        drawn["bitmap" + name] = img
        blobs.append(("bitmap" + name, tga(img), []))
    for name in CURSORS:
        img, hx, hy = cursor_art(name)
        drawn["cursor" + name] = img
        blobs.append(("cursor" + name, tga(img), [("hotx", str(hx)), ("hoty", str(hy)), ("minalpha", "50")]))
    for name, img in d.images:
        drawn[name] = img
        blobs.append((name, tga(img), []))
    # Exactly the images the elements name: none missing, none unused.
    wanted = set(referenced_images(elements))
    own = set(d.names) | {"icon" + n for n in ICONS}
    if wanted - own:
        raise SystemExit("images named but not drawn: %s" % sorted(wanted - own))
    if set(d.names) - wanted:
        raise SystemExit("images drawn but not named: %s" % sorted(set(d.names) - wanted))
    binary = bytearray()
    records = []
    for rid, data, extra in blobs:
        records.append((rid, len(binary), len(data), extra))
        binary += data
    xml = zlib.compress(document(records, elements), 9)
    container = struct.pack("<III", 0, len(xml), len(binary)) + xml + bytes(binary)
    return container, drawn, elements


def write_if_changed(path, content):
    try:
        with open(path, "rb") as f:
            if f.read() == content:
                return
    except OSError:
        pass
    with open(path, "wb") as f:
        f.write(content)


def main(argv):
    if len(argv) != 2:
        raise SystemExit(__doc__)
    container, _, _ = build()
    write_if_changed(argv[1], container)


if __name__ == "__main__":
    main(sys.argv)
