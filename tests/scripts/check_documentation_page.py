#!/usr/bin/env python3
"""Checks the documentation pages of the window with every control and of
the product editor.

Runs the page writer twice into a fresh folder (with a foreign file placed
in each "images" folder between the runs) and checks each page: the frame
lines, LF line ends without a byte order mark, that Python's HTML parser
reads it, that no help tag is left, and that every picture is a PNG file of
its control's size. Usage: check_documentation_page.py <writer> <folder>
"""
import html.parser
import os
import re
import shutil
import struct
import subprocess
import sys

PAGES = ("controls", "editor")
HELP_TAGS = {"name", "shortcut", "shortcutnop", "control", "value", "range", "reference", "symbol",
             "example", "cred", "cblue", "cgreen", "l1", "l2", "l3"}
DOCTYPE = '<!DOCTYPE HTML PUBLIC "-//W3C//DTD HTML 4.01 Transitional//EN">'
DECLARATION = '<?xml version="1.0" encoding="iso-8859-1"?><html xmlns="http://www.w3.org/1999/xhtml">'


class Page(html.parser.HTMLParser):
    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.images = []
        self.tags = set()
        self.spans = set()

    def handle_starttag(self, tag, attrs):
        self.tags.add(tag)
        attributes = dict(attrs)
        if tag == "img":
            self.images.append(attributes.get("src"))
        if tag == "span":
            self.spans.add(attributes.get("class"))

    handle_startendtag = handle_starttag


def png_size(path):
    with open(path, "rb") as f:
        head = f.read(24)
    if head[:8] != b"\x89PNG\r\n\x1a\n" or head[12:16] != b"IHDR":
        return None
    return struct.unpack(">II", head[16:24])


def check(folder, name, failures):
    page_folder = os.path.join(folder, name)
    with open(os.path.join(page_folder, name + ".htm"), "rb") as f:
        data = f.read()

    def fail(text):
        failures.append("%s: %s" % (name, text))

    if data.startswith(b"\xef\xbb\xbf"):
        fail("byte order mark")
    if b"\r" in data:
        fail("CR in line ends")
    text = data.decode("iso-8859-1")
    lines = text.split("\n")
    if lines[-1] == "":
        lines.pop()
    if lines[0] != DOCTYPE:
        fail("line 1 is %r" % lines[0])
    if not lines[1].startswith(DECLARATION):
        fail("line 2 is %r" % lines[1])
    if lines[-1] != "</body>":
        fail("last line is %r" % lines[-1])
    sizes = {}
    with open(os.path.join(page_folder, "sizes.txt"), encoding="utf-8") as f:
        for line in f:
            base, width, height = line.rstrip("\n").split("\t")
            # Two controls may share an identifier path.
            sizes.setdefault(base, set()).add((int(width), int(height)))
    parser = Page()
    parser.feed(text)
    parser.close()
    left = parser.tags & HELP_TAGS
    if left:
        fail("help tags left: %s" % sorted(left))
    if name == "controls":
        # The gallery's help texts use every tag.
        if "<br />Try it." not in text or "Try it.</p>" in text:
            fail("a help text's <p> or </p> was not converted")
        if not {"name", "cgreen"} <= parser.spans:
            fail("spans missing: %s" % sorted({"name", "cgreen"} - parser.spans))
        if "<h2>Gallery</h2>" not in text or "<h1>Every control</h1>" not in text or "<h1>Use</h1>" not in text:
            fail("level tags not converted to headings")
        if "<p/>" not in text:
            fail("<p/> was not kept")
    else:
        # The product editor under the product's name, and its Bands panel
        # open: the panel's heading over its own picture, its help text, and
        # the pictures of its band rows.
        if "<h1>Korvell Tonalign</h1>" not in text:
            fail("the editor's heading is not the product's name")
        bands = re.search(r'\n<h2>Bands panel</h2>\n<img src="images/(\w+eq)\.png" align="center" />\n', text)
        if not bands:
            fail("the Bands panel has no heading over its picture")
        else:
            panel = bands.group(1)
            picture = png_size(os.path.join(page_folder, "images", panel + ".png"))
            parts = [sizes.get(panel + part) for part in ("CaptionPanel", "container")]
            if None in parts:
                fail("the Bands panel has no caption or table")
            else:
                # Open, its picture holds the caption over the table.
                shown = sum(min(h for _, h in part) for part in parts)
                if picture is None or picture[1] < shown:
                    fail("the Bands panel's picture %s does not show its open table (%d high)" % (picture, shown))
            if not any(s.startswith("images/controls/%scontainer" % panel) for s in parser.images):
                fail("the Bands panel's rows are not described")
        if '<span class="name">Bands panel</span> contains all equalizer bands.' not in text:
            fail("the Bands panel's help text is missing")
    if not parser.images:
        fail("no pictures")

    taken = set(parser.images)
    for source in parser.images:
        if not source or not source.startswith("images/"):
            fail("picture outside images: %r" % source)
            continue
        path = os.path.join(page_folder, *source.split("/"))
        size = png_size(path) if os.path.isfile(path) else None
        if size is None:
            fail("%s is no PNG file" % source)
            continue
        # A picture is named by its control's identifiers; when that name
        # is taken, the numbers 0, 1, ... follow it in turn. So a numbered
        # name stands for a control only where the plain name and every
        # lower number are pictures of the page too.
        base = source[:-4]
        expected = sizes.get(os.path.basename(base))
        cut = len(base) - 1
        while expected is None and cut > len("images/") and base[cut:].isdigit():
            stem, number = base[:cut], base[cut:]
            if (number == "0" or number[0] != "0") and stem + ".png" in taken and all(
                    "%s%d.png" % (stem, n) in taken for n in range(int(number))):
                expected = sizes.get(os.path.basename(stem))
            cut -= 1
        if expected is None:
            fail("%s names no control" % source)
        elif size not in expected:
            fail("%s is %s, its control %s" % (source, size, sorted(expected)))
    return parser.images


def main():
    writer, folder = sys.argv[1], sys.argv[2]
    shutil.rmtree(folder, ignore_errors=True)
    subprocess.run([writer, folder], check=True)
    for name in PAGES:
        with open(os.path.join(folder, name, "images", "holiday.png"), "wb") as f:
            f.write(b"foreign")
    subprocess.run([writer, folder], check=True)
    failures = []
    for name in PAGES:
        images = check(folder, name, failures)
        images_folder = os.path.join(folder, name, "images")
        foreign = os.path.join(images_folder, "holiday.png")
        if not os.path.isfile(foreign) or open(foreign, "rb").read() != b"foreign":
            failures.append("%s: the second run removed a foreign file" % name)
        shown = {os.path.normpath(os.path.join(folder, name, *s.split("/"))) for s in images}
        for root, _, files in os.walk(images_folder):
            for file in files:
                path = os.path.normpath(os.path.join(root, file))
                if file.endswith(".png") and path != foreign and path not in shown:
                    failures.append("%s: %s is left from the first run" % (name, os.path.relpath(path, folder)))
    for failure in failures:
        print(failure)
    print("documentation pages: %s" % ("%d failures" % len(failures) if failures else "ok"))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
