#!/bin/sh
# Checks the effects-demo tool end to end on an opaque disc on a transparent
# square: every effect's composite and the sheet are written, the drop
# shadow darkens the white below and to the right of the disc (Angle 135)
# but not above and left of it, the colour overlay paints the disc red
# where the layer was blue, the outer colour stroke paints a red ring just
# outside the disc and leaves its centre blue, a 16-bit run writes 16-bit
# files, --panels writes a picture of every effect panel, and bad arguments
# end with exit code 1 and a message, never with a crash.
# usage: test-effects-demo.sh PATH-TO-effects-demo PATH-TO-python3
set -u
tool="$1"
python="$2"
. "$(dirname "$0")/tool-test-lib.sh"
lib="$(dirname "$0")"

"$python" - "$dir" "$lib" <<'PY' || fail "could not write the input"
import sys; sys.path.insert(0, sys.argv[2])
import tool_png
d = sys.argv[1]
w = h = 120
def row(y):
    out = bytearray()
    for x in range(w):
        inside = (x - 50) ** 2 + (y - 50) ** 2 <= 30 ** 2
        out += bytes((40, 60, 220, 255) if inside else (0, 0, 0, 0))
    return bytes(out)
tool_png.write(d + "/disc.png", w, h, 6, row)
PY

"$tool" "$dir/disc.png" "$dir/res" || fail "the 8-bit run failed"
for f in color-overlay inner-shadow satin outer-glow inner-glow drop-shadow emboss bevel scarf \
         stroke-inner stroke-center stroke-outer sheet; do
    [ -s "$dir/res/$f.png" ] || fail "no $f.png"
done

"$python" - "$lib" "$dir/res" <<'PY' || fail "the composites are wrong"
import sys; sys.path.insert(0, sys.argv[1])
import tool_png
d = sys.argv[2]
w, h, ctype, rows = tool_png.read(d + "/drop-shadow.png")
px = lambda r, x, y: r[y][x]
below = px(rows, 80, 80)  # down and right of the disc: in the shadow
above = px(rows, 8, 8)    # up and left: white
ok = below[0] < 200 and above[0] == 255
w, h, ctype, rows = tool_png.read(d + "/color-overlay.png")
centre = px(rows, 50, 50)
ok = ok and centre[0] == 255 and centre[2] == 0
w, h, ctype, rows = tool_png.read(d + "/stroke-outer.png")
ring = px(rows, 83, 50)   # 3 px outside the disc's right edge
inside = px(rows, 50, 50)
far = px(rows, 100, 50)   # beyond the band
ok = ok and ring[0] > 200 and ring[1] < 60 and inside[2] > 200 and far == px(rows, 110, 110)
if not ok:
    print("shadow below", below, "above", above, "overlay centre", centre, "stroke", ring, inside, far)
sys.exit(0 if ok else 1)
PY

"$tool" "$dir/disc.png" "$dir/res16" --depth 16 || fail "the 16-bit run failed"
# The bit depth is byte 24 of a PNG.
[ "$(hexbytes "$dir/res16/satin.png" 24 1)" = "10" ] || fail "the 16-bit run did not write 16 bits"
is_png "$dir/res16/sheet.png"

expect 1 "$dir/disc.png"
expect 1 "$dir/missing.png" "$dir/x"
expect 1 "$dir/disc.png" "$dir/x" --depth 12
[ ! -e "$dir/x/sheet.png" ] || fail "a refused run wrote a sheet"

# Every effect kind's property panel, grabbed; --panels takes only OUTDIR.
"$tool" --panels "$dir/panels" >/dev/null 2>&1 || fail "the panel shots failed"
for f in emboss bevel scarf color-overlay inner-shadow satin outer-glow inner-glow drop-shadow color-stroke blending-options; do
    is_png "$dir/panels/panel-$f.png"
done
expect 1 --panels
expect 1 --panels "$dir/p2" extra
exit $status
