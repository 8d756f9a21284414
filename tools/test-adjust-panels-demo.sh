#!/bin/sh
# adjust-panels-demo: every panel writes a shot wider than the picture alone
# (panel and preview side by side); bad arguments are refused; the sheet
# holds one tile per registered panel. Runs on the tests' private X server
# (tests/run_with_xvfb.sh: no session bus, the sanitizer settings a real
# display needs) where Xvfb is installed, else on the platform the caller
# chose (offscreen in ctest).
set -e
if [ -z "${ADJUST_DEMO_UNDER_XVFB:-}" ] && command -v Xvfb >/dev/null 2>&1; then
    ADJUST_DEMO_UNDER_XVFB=1 exec sh "$(dirname "$0")/../tests/run_with_xvfb.sh" \
        env ADJUST_DEMO_UNDER_XVFB=1 sh "$0" "$@"
fi
demo="$1"
image="$2"
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
for panel in brightness vibrance bw threshold posterize levels curves huesat exposure selective photofilter colorbalance gradnoise gradsolid; do
    "$demo" "$image" --panel "$panel" --shot "$dir/$panel.png" >"$dir/log" 2>&1 || {
        echo "FAIL: $panel exited with $?"; cat "$dir/log"; exit 1; }
    test -s "$dir/$panel.png" || { echo "FAIL: $panel wrote no shot"; exit 1; }
    width=$(/usr/bin/python3 -c "import struct,sys; d=open(sys.argv[1],'rb').read(24); print(struct.unpack('>I', d[16:20])[0])" "$dir/$panel.png")
    [ "$width" -gt 700 ] || { echo "FAIL: $panel shot is $width wide"; exit 1; }
done
if "$demo" "$image" --panel nosuch >/dev/null 2>&1; then
    echo "FAIL: an unknown panel was accepted"; exit 1
fi
if "$demo" "$dir/missing.png" --panel bw >/dev/null 2>&1; then
    echo "FAIL: a missing image was accepted"; exit 1
fi
if "$demo" "$image" --panel bw --sheet "$dir/both.png" >/dev/null 2>&1; then
    echo "FAIL: --panel and --sheet together were accepted"; exit 1
fi

# The sheet: the kinds it shows are those the registry has a panel for, and
# the picture itself holds that many tiles (each cell not left blank, the
# cells after the last one blank).
"$demo" --list >"$dir/list" 2>"$dir/log" || { echo "FAIL: --list exited with $?"; cat "$dir/log"; exit 1; }
"$demo" "$image" --sheet "$dir/sheet.png" >"$dir/sheet.txt" 2>"$dir/log" || {
    echo "FAIL: --sheet exited with $?"; cat "$dir/log"; exit 1; }
/usr/bin/python3 - "$dir/list" "$dir/sheet.txt" "$dir/sheet.png" <<'EOF'
import re
import sys
from PIL import Image

listed = [l.strip() for l in open(sys.argv[1]) if l.strip()]
lines = open(sys.argv[2]).read().splitlines()
m = re.match(r"sheet: (\d+) tiles, (\d+) x (\d+) of (\d+) x (\d+)$", lines[0])
if not m:
    sys.exit("FAIL: no layout line in %r" % lines[:1])
n, cols, rows, w, h = map(int, m.groups())
tiles = [l[len("tile: "):] for l in lines[1:] if l.startswith("tile: ")]
if len(listed) < 10:
    sys.exit("FAIL: only %d registered panels: %s" % (len(listed), listed))
if tiles != listed or n != len(listed):
    sys.exit("FAIL: %d tiles %s for the registered panels %s" % (n, tiles, listed))
if cols * rows < n or cols * (rows - 1) >= n:
    sys.exit("FAIL: %d tiles in %d x %d cells" % (n, cols, rows))
img = Image.open(sys.argv[3]).convert("RGB")
if img.size != (cols * w, rows * h):
    sys.exit("FAIL: the sheet is %s, the layout says %d x %d" % (img.size, cols * w, rows * h))
background = (96, 96, 96)
for i in range(cols * rows):
    x0, y0 = (i % cols) * w, (i // cols) * h
    # Inside the cell's border: a grabbed panel has many colours, a blank
    # cell only the background.
    cell = img.crop((x0 + 2, y0 + 2, x0 + w - 2, y0 + h - 2))
    colours = cell.getcolors(maxcolors=1 << 20)
    count = len(colours) if colours else 1 << 20
    if i < n and count < 50:
        sys.exit("FAIL: tile %d (%s) has %d colours" % (i, tiles[i], count))
    if i >= n and (count != 1 or colours[0][1] != background):
        sys.exit("FAIL: cell %d after the last tile is not blank" % i)
EOF
echo OK
