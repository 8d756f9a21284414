#!/bin/sh
# Checks the shape-render tool end to end: every shape and fill and the
# sheet are written; the solid star is its fill colour at its centre, dark
# on its outline and white outside; the linear gradient of the rounded
# rectangle changes colour from one side to the other while the radial one
# is the same colour on both sides of its centre; a 16-bit run writes 16-bit
# files, and bad arguments end with exit code 1 and a message.
# usage: test-shape-render.sh PATH-TO-shape-render PATH-TO-python3
set -u
tool="$1"
python="$2"
. "$(dirname "$0")/tool-test-lib.sh"
lib="$(dirname "$0")"

"$tool" "$dir/res" || fail "the 8-bit run failed"
for shape in star rounded; do
    for fill in solid linear radial angle reflected diamond; do
        is_png "$dir/res/$shape-$fill.png"
    done
done
is_png "$dir/res/sheet.png"

"$python" - "$lib" "$dir/res" <<'PY' || fail "the renders are wrong"
import sys; sys.path.insert(0, sys.argv[1])
import tool_png
d = sys.argv[2]
def px(name, x, y):
    w, h, ctype, rows = tool_png.read(d + "/" + name + ".png")
    return rows[y][x][:3]
ok = True
def check(cond, what):
    global ok
    if not cond:
        print(what)
        ok = False
# The star's centre lies at (124.5, 115.25) of the document.
c = px("star-solid", 124, 115)
check(abs(c[0] - 70) <= 2 and abs(c[1] - 130) <= 2 and abs(c[2] - 200) <= 2, "star centre %s" % (c,))
check(px("star-solid", 3, 3) == (255, 255, 255), "outside the star")
# The top point of the star (124.5, 30.25) is on the outline: dark.
top = px("star-solid", 124, 34)
check(max(top) < 120, "star outline %s" % (top,))
# The rounded rectangle spans (34.5, 30.25) to (224.5, 170.25).
left, right = px("rounded-linear", 60, 100), px("rounded-linear", 200, 100)
check(sum(abs(a - b) for a, b in zip(left, right)) > 60, "linear ends %s %s" % (left, right))
l, r = px("rounded-radial", 99, 100), px("rounded-radial", 159, 100)
check(sum(abs(a - b) for a, b in zip(l, r)) <= 12, "radial sides %s %s" % (l, r))
sys.exit(0 if ok else 1)
PY

"$tool" "$dir/res16" --depth 16 || fail "the 16-bit run failed"
# The bit depth is byte 24 of a PNG.
[ "$(hexbytes "$dir/res16/star-radial.png" 24 1)" = "10" ] || fail "the 16-bit run did not write 16 bits"
"$tool" "$dir/resf" --depth float || fail "the float run failed"
is_png "$dir/resf/sheet.png"

expect 1
expect 1 "$dir/x" --depth 12
expect 1 "$dir/x" "$dir/y"
[ ! -e "$dir/x/sheet.png" ] || fail "a refused run wrote a sheet"
exit $status
