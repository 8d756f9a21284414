#!/bin/sh
# Checks strokes-demo end to end: a horizontal drop stroke and a vertical keep
# stroke on a 120 x 80 picture come out as an indexed PNG in the strokes
# palette with the marks where the paths ran and of the brush's width; a
# later eraser stroke in "red only" mode removes the drop mark where it
# crosses it and leaves the keep mark; the result is what mask-compute reads
# as its strokes (drop side 0, keep side 255). Bad arguments end with exit
# code 1, a message on stderr and no output file.
# usage: test-strokes-demo.sh PATH-TO-strokes-demo PATH-TO-mask-compute PATH-TO-python3
set -u
tool="$1"
compute="$2"
python="$3"
. "$(dirname "$0")/tool-test-lib.sh"

cat >"$dir/check.py" <<'PY'
import os, sys
sys.path.insert(0, os.environ["TOOLS_DIR"])
from tool_png import read, read_indexed, write

W, H = 120, 80
cmd = sys.argv[1]
if cmd == "picture":
    # Blue on the left, yellow on the right.
    write(sys.argv[2], W, H, 2, lambda y: b"".join(bytes((40, 60, 170) if x < 60 else (225, 190, 50))
                                                   for x in range(W)))
elif cmd == "check":
    w, h, palette, rows = read_indexed(sys.argv[2])
    assert (w, h) == (W, H), (w, h)
    assert palette[:4] == [(0, 0, 0, 0), (255, 0, 0, 255), (0, 0, 255, 255), (0, 255, 0, 255)], palette
    erased = sys.argv[3] == "erased"
    # Drop stroke along y = 20.5 from x = 10 to 50, diameter 7; keep stroke
    # along x = 100.5 from y = 10 to 70, diameter 9.
    for x in range(12, 49):
        want = 0 if erased and 28 <= x <= 32 else 1
        for y in range(17, 24):
            assert rows[y][x] == want, ("drop", x, y, rows[y][x])
        assert rows[15][x] == 0 and rows[26][x] == 0, ("drop too wide", x)
    for y in range(12, 69):
        for x in range(96, 105):
            assert rows[y][x] == 2, ("keep", x, y, rows[y][x])
        assert rows[y][94] == 0 and rows[y][107] == 0, ("keep too wide", y)
    counts = [sum(r.count(v) for r in rows) for v in range(4)]
    assert counts[3] == 0 and sum(counts) == W * H, counts
    print(counts)
elif cmd == "check-mask":
    w, h, ctype, rows = read(sys.argv[2])
    assert all(rows[y][x][0] == 0 for y in range(H) for x in range(0, 40)), "drop side"
    assert all(rows[y][x][0] == 255 for y in range(H) for x in range(80, W)), "keep side"
PY
png() { TOOLS_DIR="$(dirname "$0")" "$python" "$dir/check.py" "$@"; }

png picture "$dir/in.png" || fail "picture"

expect 0 "$dir/in.png" "$dir/strokes.png" --mode 1 --size 7 --path "10.5,20.5 30.5,20.5 50.5,20.5" \
    --mode 3 --size 9 --path "100.5,10.5 100.5,70.5"
grep -q "2 stroke(s), 2 history step(s)" "$dir/out" || { fail "summary"; cat "$dir/out"; }
is_png "$dir/strokes.png" && { png check "$dir/strokes.png" plain >/dev/null || fail "strokes"; }

# The eraser in "red only" mode over both marks.
expect 0 "$dir/in.png" "$dir/erased.png" --mode 1 --size 7 --path "10.5,20.5 30.5,20.5 50.5,20.5" \
    --mode 3 --size 9 --path "100.5,10.5 100.5,70.5" \
    --mode 4 --size 5 --erase-mode 1 --path "30.5,5.5 30.5,40.5" --path "100.5,40.5 101.5,40.5"
is_png "$dir/erased.png" && { png check "$dir/erased.png" erased >/dev/null || fail "erased"; }

# What mask-compute makes of them.
"$compute" "$dir/in.png" "$dir/strokes.png" "$dir/mask.png" >"$dir/out" 2>"$dir/err" || { fail "mask-compute"; cat "$dir/err"; }
png check-mask "$dir/mask.png" || fail "mask"

for bad in "--mode 5 --size 3 --path 1,1" "--mode 1 --size 0 --path 1,1" "--mode 1 --size 3 --path 1;1" "--mode 1 --size 3 --path" \
    "--mode 1 --size 3" "--path 1,1" "--mode 4 --size 3 --erase-mode 4 --path 1,1" "--frobnicate 1"; do
    rm -f "$dir/bad.png"
    # shellcheck disable=SC2086
    expect 1 "$dir/in.png" "$dir/bad.png" $bad
    [ -e "$dir/bad.png" ] && fail "$bad wrote a file"
done
expect 1 "$dir/missing.png" "$dir/bad.png" --mode 1 --size 3 --path 1,1
[ -e "$dir/bad.png" ] && fail "a missing input wrote a file"
exit $status
