#!/usr/bin/env python3
"""Writes the widget styles' resources (palettes, skins, icons, cursors) and
the resource list that compiles them into the style library.

usage: generate.py [OUTDIR]   (default: src/style/resources of this tree)

Every file is drawn here from code: palettes from colour tables, SVG skins
and icons from shape descriptions, PNGs through a small writer of our own.
A test runs it into a temporary folder and compares the result with the
committed files byte for byte.
"""

import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

# Each part writes its files below the output folder, with paths as they
# appear in the resources (":/Styles/DarkStyle/Standard.palette" is
# OUTDIR/Styles/DarkStyle/Standard.palette), and returns the list of the
# relative paths it wrote.
PARTS = ["palettes", "icons"]


def write_qrc(outdir, files):
    lines = ['<!DOCTYPE RCC>', '<RCC version="1.0">', '    <qresource prefix="/">']
    for f in sorted(files):
        lines.append('        <file>%s</file>' % f)
    lines += ['    </qresource>', '</RCC>', '']
    with open(os.path.join(outdir, "style_resources.qrc"), "w", newline="\n") as out:
        out.write("\n".join(lines))


def main():
    outdir = sys.argv[1] if len(sys.argv) > 1 else os.path.join(HERE, "..", "..", "src", "style", "resources")
    outdir = os.path.abspath(outdir)
    os.makedirs(outdir, exist_ok=True)
    files = []
    for name in PARTS:
        try:
            part = __import__(name)
        except ImportError:
            continue
        files += part.generate(outdir)
    if len(files) != len(set(files)):
        sys.exit("generate.py: a path was written twice")
    write_qrc(outdir, files)
    return 0


if __name__ == "__main__":
    sys.exit(main())
