#!/bin/sh
# Checks selection-demo end to end on a 120 x 80 picture: a rectangle is
# exactly its pixels; an ellipse without antialiasing is the pixels whose
# centres lie inside; a polygon and a freehand outline fill their square;
# include, exclude and intersect over a base selection give union,
# difference and intersection of the two; antialiasing softens only the
# ellipse's edge; feathering keeps the centre and spreads beyond the shape.
# Bad arguments end with exit code 1, a message on stderr and no output.
# usage: test-selection-demo.sh PATH-TO-selection-demo PATH-TO-python3
set -u
tool="$1"
python="$2"
. "$(dirname "$0")/tool-test-lib.sh"

cat >"$dir/check.py" <<'PY'
import os, sys
sys.path.insert(0, os.environ["TOOLS_DIR"])
from tool_png import read, write

W, H = 120, 80
BASE = (20, 10, 60, 50)  # the base selection: left, top, right, bottom
inside = lambda x, y, r: r[0] <= x < r[2] and r[1] <= y < r[3]
cmd = sys.argv[1]

def load(path):
    w, h, ctype, rows = read(path)
    assert (w, h, ctype) == (W, H, 0), (w, h, ctype)
    return lambda x, y: rows[y][x][0]

def ellipse(x, y, l, t, r, b):
    cx, cy, rx, ry = (l + r) / 2, (t + b) / 2, (r - l) / 2, (b - t) / 2
    return ((x + 0.5 - cx) / rx) ** 2 + ((y + 0.5 - cy) / ry) ** 2 <= 1

if cmd == "base":
    write(sys.argv[2], W, H, 0, lambda y: bytes(255 if inside(x, y, BASE) else 0 for x in range(W)))
elif cmd == "rect":
    # rect MODE L T R B: the shape combined with the base (mode 0: alone).
    v = load(sys.argv[2])
    mode = int(sys.argv[3])
    shape = tuple(int(c) for c in sys.argv[4:8])
    for y in range(H):
        for x in range(W):
            a, s = inside(x, y, BASE), inside(x, y, shape)
            want = [s, a or s, a and not s, a and s][mode]
            assert v(x, y) == (255 if want else 0), (x, y, v(x, y), want)
elif cmd == "ellipse":
    v = load(sys.argv[2])
    l, t, r, b = (int(c) for c in sys.argv[3:7])
    for y in range(H):
        for x in range(W):
            assert v(x, y) == (255 if ellipse(x, y, l, t, r, b) else 0), (x, y, v(x, y))
elif cmd == "soft-ellipse":
    # Antialiased: full well inside, empty well outside, some values between.
    v = load(sys.argv[2])
    l, t, r, b = (int(c) for c in sys.argv[3:7])
    cx, cy, rx, ry = (l + r) / 2, (t + b) / 2, (r - l) / 2, (b - t) / 2
    between = 0
    for y in range(H):
        for x in range(W):
            d = (((x + 0.5 - cx) / rx) ** 2 + ((y + 0.5 - cy) / ry) ** 2) ** 0.5
            if d < 0.9:
                assert v(x, y) == 255, (x, y, v(x, y))
            elif d > 1.1:
                assert v(x, y) == 0, (x, y, v(x, y))
            between += 0 < v(x, y) < 255
    assert between > 20, between
elif cmd == "feather":
    # A feathered rectangle: full at its centre, half-ish on its edge, some
    # selection beyond it, none far away.
    v = load(sys.argv[2])
    l, t, r, b = (int(c) for c in sys.argv[3:7])
    cx, cy = (l + r) // 2, (t + b) // 2
    assert v(cx, cy) >= 250, v(cx, cy)
    assert 80 <= v(l, cy) <= 175, v(l, cy)
    assert v(l - 3, cy) > 0, v(l - 3, cy)
    assert v(0, 0) == 0 and v(W - 1, H - 1) == 0
PY
png() { TOOLS_DIR="$(dirname "$0")" "$python" "$dir/check.py" "$@"; }

png base "$dir/base.png" || fail "inputs"

expect 0 120 80 "$dir/rect.png" --shape rect --points "10,10 30,20"
grep -q "1 history step(s)" "$dir/out" || { fail "rect summary"; cat "$dir/out"; }
is_png "$dir/rect.png" && { png rect "$dir/rect.png" 0 10 10 30 20 || fail "rect"; }

for mode in 1 2 3; do
    expect 0 120 80 "$dir/mode$mode.png" --shape rect --points "100,70 40,30" --mode $mode --base "$dir/base.png"
    is_png "$dir/mode$mode.png" && { png rect "$dir/mode$mode.png" $mode 40 30 100 70 || fail "mode $mode"; }
done

expect 0 120 80 "$dir/ellipse.png" --shape ellipse --points "10,10 70,50"
is_png "$dir/ellipse.png" && { png ellipse "$dir/ellipse.png" 10 10 70 50 || fail "ellipse"; }

expect 0 120 80 "$dir/soft.png" --shape ellipse --points "10,10 70,50" --antialias
is_png "$dir/soft.png" && { png soft-ellipse "$dir/soft.png" 10 10 70 50 || fail "antialiased ellipse"; }

expect 0 120 80 "$dir/poly.png" --shape poly --points "40,30 100,30 100,70 40,70" --mode 3 --base "$dir/base.png"
is_png "$dir/poly.png" && { png rect "$dir/poly.png" 3 40 30 100 70 || fail "polygon"; }

expect 0 120 80 "$dir/free.png" --shape free --points "40,30 100,30 100,70 40,70"
is_png "$dir/free.png" && { png rect "$dir/free.png" 0 40 30 100 70 || fail "freehand"; }

expect 0 120 80 "$dir/feather.png" --shape rect --points "40,20 80,60" --feather 4
is_png "$dir/feather.png" && { png feather "$dir/feather.png" 40 20 80 60 || fail "feather"; }

for bad in "--shape star --points 1,1" "--shape rect --points 1,1" "--shape rect" \
    "--shape poly --points 1,1,2,2" "--shape poly --points 1,1 5,5" "--shape rect --points 1,1 5,5 --mode 4" \
    "--shape rect --points 1,1 5,5 --feather 251" "--shape rect --points 1,1 5,5 --frobnicate 2"; do
    rm -f "$dir/bad.png"
    # shellcheck disable=SC2086
    expect 1 120 80 "$dir/bad.png" $bad
    [ -e "$dir/bad.png" ] && fail "$bad wrote a file"
done
expect 1 0 80 "$dir/bad.png" --shape rect --points "1,1 5,5"
expect 1 120 80 "$dir/bad.png" --shape rect --points "1,1 5,5" --base "$dir/missing.png"
exit $status
