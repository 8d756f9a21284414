#!/bin/sh
# Checks doc-model raster end to end: a square half a pixel off the grid has
# exactly half-covered edge columns, a star covers its area, a square turned
# by quarter turns gives the same mask, the mask sits at floor(X), floor(Y)
# with a side on the 64 grid; bad arguments end with exit code 1 and a message
# on stderr, never with a crash or an output file.
# usage: test-doc-model.sh PATH-TO-doc-model PATH-TO-python3
set -u
tool="$1"
python="$2"
. "$(dirname "$0")/tool-test-lib.sh"
oracle="$(dirname "$0")/tool-oracle.py"

# check MODE PNG ARGS...: the mask checks, reading the PNG with the oracle's
# reader.
check() {
    "$python" - "$oracle" "$@" <<'PY'
import importlib, math, os, sys
sys.path.insert(0, os.path.dirname(os.path.abspath(sys.argv[1])))
oracle = importlib.import_module("tool-oracle")
mode, path = sys.argv[2], sys.argv[3]
w, h, ch, top, rows = oracle.read_png(path)
if ch != 1 or w % 64 or h % 64:
    sys.exit("%s: %dx%d with %d channels" % (path, w, h, ch))
if mode == "square":       # 10 x 10 at 3.5, 2
    for y in range(h):
        for x in range(w):
            v = rows[y][x]
            want = (0,) if y >= 10 or x > 10 else ((127, 128) if x in (0, 10) else (255,))
            if v not in want:
                sys.exit("square: %d at %d,%d" % (v, x, y))
elif mode == "area":       # the coverage sums to the shape's area
    want = float(sys.argv[4]); total = sum(map(sum, rows)) / 255.0
    if abs(total - want) > 0.005 * want:
        sys.exit("area %.1f, expected %.1f" % (total, want))
elif mode == "same":       # two masks equal within a small edge tolerance
    w2, h2, _, _, rows2 = oracle.read_png(sys.argv[4])
    if (w, h) != (w2, h2):
        sys.exit("sizes differ")
    diff = [abs(a - b) for r1, r2 in zip(rows, rows2) for a, b in zip(r1, r2)]
    if max(diff) > 8 or sum(diff) / 255.0 > 0.002 * sum(map(sum, rows)) / 255.0:
        sys.exit("masks differ: max %d" % max(diff))
PY
}

expect 0 raster "$dir/square.png" --shape square --size 10 --pos 3.5,2
is_png "$dir/square.png" && check square "$dir/square.png" || fail "square at 3.5,2"
grep -q "bounds 0 0 11 10" "$dir/out" || fail "square bounds: $(cat "$dir/out")"

# A star of radius 50 filled whole: ten triangles between the centre, a point
# and an inner corner.
area=$("$python" -c "
import math
r = 50.0; ri = r * math.sin(math.radians(18)) / math.sin(math.radians(126))
print(5 * r * ri * math.sin(math.radians(36)))")
for angle in 0 17 -140; do
    expect 0 raster "$dir/star$angle.png" --shape star --pos 20.25,30.75 --angle "$angle"
    is_png "$dir/star$angle.png" && check area "$dir/star$angle.png" "$area" || fail "star area at angle $angle"
done
# A square turns about its centre: a quarter and a half turn give the same mask.
expect 0 raster "$dir/sq0.png" --shape square --size 40 --pos 20.25,30.75
for angle in 90 180 -270; do
    expect 0 raster "$dir/sq$angle.png" --shape square --size 40 --pos 20.25,30.75 --angle "$angle"
    check same "$dir/sq0.png" "$dir/sq$angle.png" || fail "square turned by $angle degrees"
done
expect 0 raster "$dir/circle.png" --shape circle --size 200 --pos -0.5,1000.5 --scale 1.5
check area "$dir/circle.png" "$("$python" -c 'import math; print(math.pi * 150 * 150)')" || fail "circle area"
grep -q "at -1,1000" "$dir/out" || fail "circle mask origin: $(cat "$dir/out")"
expect 0 raster "$dir/default.png"
expect 0 --help

# Errors.
expect 1
expect 1 raster
expect 1 history "$dir/x.png"
expect 1 raster "$dir/x.png" extra
expect 1 raster "$dir/x.png" --shape hexagon
expect 1 raster "$dir/x.png" --pos 3
expect 1 raster "$dir/x.png" --pos nan,0
expect 1 raster "$dir/x.png" --pos 0,inf
expect 1 raster "$dir/x.png" --pos 1e12,0
expect 1 raster "$dir/x.png" --angle
expect 1 raster "$dir/x.png" --angle x
expect 1 raster "$dir/x.png" --size 0
expect 1 raster "$dir/x.png" --scale 1000
expect 1 raster "$dir/x.png" --bogus 1
expect 1 raster "$dir/no/such/dir/x.png"
[ -e "$dir/x.png" ] && fail "an output was written on error"

if [ "$status" -eq 0 ]; then echo "doc-model: all checks passed"; fi
exit "$status"
