#!/bin/sh
# Checks quickselect-demo end to end on a 120 x 80 picture of four flat
# quadrants: a Replace stroke with tolerance selects the quadrant it starts
# in (soft only along the quadrant's edge); Add with a base selection keeps
# the base and gains the stroke's quadrant; Subtract takes the stroke's
# quadrant out of the base; tolerance 0 selects only the pixels under the
# brush. Bad arguments end with exit code 1, a message on stderr and no
# output file.
# usage: test-quickselect-demo.sh PATH-TO-quickselect-demo PATH-TO-python3
set -u
tool="$1"
python="$2"
. "$(dirname "$0")/tool-test-lib.sh"

cat >"$dir/check.py" <<'PY'
import os, sys
sys.path.insert(0, os.environ["TOOLS_DIR"])
from tool_png import read, write

W, H = 120, 80
COLOURS = [(200, 40, 40), (40, 200, 40), (40, 40, 200), (230, 230, 60)]
quadrant = lambda x, y: (1 if x >= W // 2 else 0) + (2 if y >= H // 2 else 0)
cmd = sys.argv[1]
if cmd == "picture":
    write(sys.argv[2], W, H, 2, lambda y: b"".join(bytes(COLOURS[quadrant(x, y)]) for x in range(W)))
elif cmd == "base":
    # The top-right quadrant selected.
    write(sys.argv[2], W, H, 0, lambda y: bytes(255 if quadrant(x, y) == 1 else 0 for x in range(W)))
elif cmd == "quadrants":
    # The selected quadrants, judged away from their 2-pixel edges, must be
    # exactly those given.
    w, h, ctype, rows = read(sys.argv[2])
    assert (w, h, ctype) == (W, H, 0), (w, h, ctype)
    want = set(int(q) for q in sys.argv[3].split(",") if q != "")
    for y in range(H):
        for x in range(W):
            qx, qy = x % (W // 2), y % (H // 2)
            if qx < 2 or qy < 2 or qx >= W // 2 - 2 or qy >= H // 2 - 2:
                continue
            v = rows[y][x][0]
            expected = 255 if quadrant(x, y) in want else 0
            assert v == expected, (x, y, v, expected)
elif cmd == "disc":
    # Tolerance 0, size 10 around (30, 20): inside radius 4.5 full, beyond
    # 5.5 nothing.
    w, h, ctype, rows = read(sys.argv[2])
    for y in range(H):
        for x in range(W):
            d = ((x - 29.5) ** 2 + (y - 19.5) ** 2) ** 0.5
            v = rows[y][x][0]
            if d <= 4.5:
                assert v == 255, (x, y, v)
            elif d >= 5.5:
                assert v == 0, (x, y, v)
PY
png() { TOOLS_DIR="$(dirname "$0")" "$python" "$dir/check.py" "$@"; }

png picture "$dir/in.png" && png base "$dir/base.png" || fail "inputs"

expect 0 "$dir/in.png" "$dir/replace.png" --tolerance 20 --mode replace --path "15,15 40,25" --size 10
grep -q "1 history step(s)" "$dir/out" || { fail "replace summary"; cat "$dir/out"; }
is_png "$dir/replace.png" && { png quadrants "$dir/replace.png" 0 || fail "replace"; }

expect 0 "$dir/in.png" "$dir/add.png" --tolerance 20 --mode add --path "15,60 40,70" --size 10 --base "$dir/base.png"
is_png "$dir/add.png" && { png quadrants "$dir/add.png" 1,2 || fail "add"; }

expect 0 "$dir/in.png" "$dir/sub.png" --tolerance 20 --mode subtract --path "80,15 100,25" --size 10 --base "$dir/base.png"
is_png "$dir/sub.png" && { png quadrants "$dir/sub.png" "" || fail "subtract"; }

expect 0 "$dir/in.png" "$dir/disc.png" --tolerance 0 --mode replace --path "30,20" --size 10
is_png "$dir/disc.png" && { png disc "$dir/disc.png" || fail "tolerance 0"; }

for bad in "--tolerance 101 --mode add --path 1,1" "--tolerance 5 --mode mix --path 1,1" \
    "--tolerance 5 --mode add" "--tolerance 5 --mode add --path 1;1" "--tolerance 5 --mode add --path 1,1 --size 0" \
    "--tolerance 5 --mode add --path 1,1 --frobnicate 2"; do
    rm -f "$dir/bad.png"
    # shellcheck disable=SC2086
    expect 1 "$dir/in.png" "$dir/bad.png" $bad
    [ -e "$dir/bad.png" ] && fail "$bad wrote a file"
done
expect 1 "$dir/in.png" "$dir/bad.png" --tolerance 5 --mode add --path 1,1 --base "$dir/missing.png"
exit $status
