#!/bin/sh
# imgconv --psd IN OUT.psd|OUT.psb: a native project of shape, text and
# text-on-path layers and a PNG picture saved as PSD and PSB; psd-tools
# lists the project's layers (kinds and names) and ImageMagick reads the
# merged image at the input's size. A --psd line with another OUT is left
# to the reading side.
# usage: test-imgconv-psd-save.sh IMGCONV
tool=$1
d=$(mktemp -d) || exit 1
trap 'rm -rf "$d"' EXIT
export LC_ALL=C.UTF-8 QT_QPA_PLATFORM=offscreen
/usr/bin/python3 "$(dirname "$0")/../tests/document/fileformat/make_native_fixtures.py" "$d" || exit 1
for ext in psd PSB; do
    "$tool" --psd "$d/oldlayers.ilvex" "$d/project.$ext" || { echo "--psd to .$ext failed"; exit 1; }
    /usr/bin/python3 - "$d/project.$ext" <<'PY' || exit 1
import sys
from psd_tools import PSDImage
psd = PSDImage.open(sys.argv[1])
if (psd.width, psd.height) != (120, 80):
    sys.exit("size %s" % ((psd.width, psd.height),))
kinds = sorted(layer.kind for layer in psd.descendants())
if "shape" not in kinds:
    sys.exit("no shape layer among %s" % kinds)
if psd.version != (2 if sys.argv[1].endswith(".PSB") else 1):
    sys.exit("version %d" % psd.version)
PY
    size=$(/usr/bin/identify -format '%w %h\n' "$d/project.$ext[0]" 2>/dev/null | head -1)
    [ "$size" = "120 80" ] || { echo "ImageMagick read $size"; exit 1; }
done
# A picture becomes a one-layer file.
/usr/bin/convert -size 7x5 xc:red "$d/in.png" || exit 1
"$tool" --psd "$d/in.png" "$d/picture.psd" || { echo "picture failed"; exit 1; }
size=$(/usr/bin/identify -format '%w %h\n' "$d/picture.psd[0]" | head -1)
[ "$size" = "7 5" ] || { echo "picture read as $size"; exit 1; }
# Not a PSD save: the reading side takes it, and a PNG input reads as
# without --psd, into a PNG.
"$tool" --psd "$d/in.png" "$d/out.png" 2>/dev/null || { echo "--psd IN.png OUT.png failed"; exit 1; }
[ "$(head -c 4 "$d/out.png" | od -An -tx1 | tr -d ' ')" = "89504e47" ] || { echo "--psd IN.png OUT.png was taken as a save"; exit 1; }
"$tool" --psd "$d/missing.ilvex" "$d/x.psd" 2>/dev/null && { echo "a missing input saved"; exit 1; }
exit 0
