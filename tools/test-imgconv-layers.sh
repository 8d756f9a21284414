#!/bin/sh
# imgconv --layers draws a project from its layers: the fixture generator's
# file of older shape, text and text-on-path records gives a picture with
# the green squares of its shape layers, while the stored composite is one
# uniform colour.
# usage: test-imgconv-layers.sh IMGCONV
tool=$1
d=$(mktemp -d) || exit 1
trap 'rm -rf "$d"' EXIT
/usr/bin/python3 "$(dirname "$0")/../tests/document/fileformat/make_native_fixtures.py" "$d" || exit 1
QT_QPA_PLATFORM=offscreen "$tool" --layers "$d/oldlayers.ilvex" "$d/layers.png" || { echo "--layers failed"; exit 1; }
QT_QPA_PLATFORM=offscreen "$tool" "$d/oldlayers.ilvex" "$d/stored.png" || { echo "conversion failed"; exit 1; }
/usr/bin/python3 - "$d/layers.png" "$d/stored.png" <<'PY' || exit 1
import sys
from PIL import Image
layers = Image.open(sys.argv[1]).convert("RGBA")
stored = Image.open(sys.argv[2]).convert("RGBA")
if layers.size != (120, 80) or stored.size != (120, 80):
    sys.exit("sizes %s %s" % (layers.size, stored.size))
# Shape 9 (no stroke) fills (4, 4) to (12, 12) with opaque green.
if layers.getpixel((8, 8)) != (0, 255, 0, 255):
    sys.exit("shape pixel %s" % (layers.getpixel((8, 8)),))
if stored.getpixel((8, 8)) != (200, 100, 50, 255):
    sys.exit("stored pixel %s" % (stored.getpixel((8, 8)),))
if layers.getpixel((100, 70))[3] != 0:
    sys.exit("outside the layers %s" % (layers.getpixel((100, 70)),))
PY
exit 0
