#!/usr/bin/env python3
"""Fails when a source folder includes a folder above it.

The product's folders form layers, bottom to top, in the order below; a
header or source may include its own folder and the ones before it, never
one after it. tests/, bench/ and tools/ stand above all of them and are not
checked. Every failure names the file, the line and the include.

    check-layers.py [tree]    (default: the tree this script lives in)
"""
import os
import re
import sys

# Bottom to top. A ui/ folder is a layer of its own; any other top-level
# folder is one layer with all its subfolders.
LAYERS = [
    "primitives",
    "core",
    "io",
    "presets",
    "ui/values",
    "audio",
    "ui/graphics",
    "ui/text",
    "ui/raster",
    "ui/draw",
    "ui/input",
    "ui/window",
    "ui/style",
    "ui/controls",
    "ui/lists",
    "ui/graphs",
    "ui/composite",
    "plugin",
    "ui/parameters",
    "equalizer",
    "effect",
    "ui/files",
    "ui/presets",
    "midi",
    "editor",
    "editions",
]

# The only upward includes allowed: (from, to) and why.
EXCEPTIONS = {
    ("core", "io"): "the module's start-up holds the I/O types it opens its resources with",
    ("effect", "midi"): "the effect adapter and the MIDI engine use each other",
}

INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')
SOURCE_SUFFIXES = (".h", ".hpp", ".c", ".cc", ".cpp", ".inc")


def layer_of(path):
    """The layer a tree-relative path belongs to, or None outside them."""
    parts = path.split("/")
    if parts[0] == "ui":
        key = "/".join(parts[:2]) if len(parts) > 2 else None
    else:
        key = parts[0] if len(parts) > 1 else None
    return key if key in LAYERS else None


def check(tree):
    rank = {name: i for i, name in enumerate(LAYERS)}
    problems = []
    unknown = []
    for top in sorted({name.split("/")[0] for name in LAYERS}):
        for folder, dirs, files in os.walk(os.path.join(tree, top)):
            dirs.sort()
            for name in sorted(files):
                if not name.endswith(SOURCE_SUFFIXES):
                    continue
                full = os.path.join(folder, name)
                rel = os.path.relpath(full, tree).replace(os.sep, "/")
                here = layer_of(rel)
                if here is None:
                    unknown.append(rel)
                    continue
                with open(full, encoding="utf-8", errors="replace") as f:
                    for number, line in enumerate(f, 1):
                        m = INCLUDE.match(line)
                        if not m:
                            continue
                        there = layer_of(m.group(1))
                        if there is None or rank[there] <= rank[here]:
                            continue
                        if (here, there) in EXCEPTIONS:
                            continue
                        problems.append(f"{rel}:{number}: includes \"{m.group(1)}\": {there} lies above {here}")
    for rel in unknown:
        problems.append(f"{rel}: in no layer (add its folder to scripts/check-layers.py)")
    return problems


def main():
    tree = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    problems = check(tree)
    for p in problems:
        print(f"check-layers: {p}")
    if problems:
        print(f"check-layers: {len(problems)} include(s) against the layer order")
        return 1
    print("check-layers: every include points down")
    return 0


if __name__ == "__main__":
    sys.exit(main())
