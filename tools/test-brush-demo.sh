#!/bin/sh
# Checks brush-demo end to end on a 120 x 80 picture, blue on the left and
# yellow on the right, with a mask that is opaque except for a transparent
# square: the erase brush clears the mask along its stroke and nowhere
# else; the restore brush makes the transparent square opaque again where
# it passes; the magic brush with the blue as drop colour (Clean) clears the
# blue under the stroke and keeps the yellow; the desaturation brush turns
# the colours under the stroke gray; the output is RGBA with the mask as
# alpha and the image's colours. Bad arguments end with exit code 1, a
# message on stderr and no output file.
# usage: test-brush-demo.sh PATH-TO-brush-demo PATH-TO-python3
set -u
tool="$1"
python="$2"
. "$(dirname "$0")/tool-test-lib.sh"

cat >"$dir/check.py" <<'PY'
import os, sys
sys.path.insert(0, os.environ["TOOLS_DIR"])
from tool_png import read, write

W, H = 120, 80
BLUE, YELLOW = (40, 60, 170), (225, 190, 50)
cmd = sys.argv[1]
if cmd == "picture":
    write(sys.argv[2], W, H, 2, lambda y: b"".join(bytes(BLUE if x < 60 else YELLOW) for x in range(W)))
elif cmd == "mask":
    # Opaque, with a transparent square at 20..40 x 50..70.
    write(sys.argv[2], W, H, 0, lambda y: bytes(0 if 20 <= x < 40 and 50 <= y < 70 else 255 for x in range(W)))
else:
    w, h, ctype, rows = read(sys.argv[2])
    assert (w, h, ctype) == (W, H, 6), (w, h, ctype)
    a = lambda x, y: rows[y][x][3]
    rgb = lambda x, y: rows[y][x][:3]
    if cmd == "erased":
        # The stroke along y = 20 from x = 10 to 110, diameter 16, hard.
        assert all(a(x, 20) == 0 for x in range(14, 106)), [a(x, 20) for x in range(10, 110)]
        assert all(a(x, 40) == 255 for x in range(W)), "below the stroke"
        assert a(30, 60) == 0 and a(10, 60) == 255, "the rest of the mask"
    elif cmd == "restored":
        # A vertical stroke through the transparent square at x = 30.
        assert a(30, 60) == 255, a(30, 60)
        assert a(21, 60) == 0 and a(39, 60) == 0, "outside the stroke"
    elif cmd == "magic":
        # Clean with blue as the drop colour along y = 20 across both sides.
        assert all(a(x, 20) == 0 for x in range(14, 50)), [a(x, 20) for x in range(10, 60)]
        assert all(a(x, 20) == 255 for x in range(70, 106)), [a(x, 20) for x in range(60, 110)]
        assert a(30, 40) == 255, "below the stroke"
    elif cmd == "gray":
        r, g, b = rgb(30, 20)
        assert max(r, g, b) - min(r, g, b) <= 2, (r, g, b)
        assert rgb(30, 60) == BLUE and rgb(90, 60) == YELLOW, "outside the stroke"
        assert a(30, 20) == 255
    else:
        raise SystemExit("unknown check " + cmd)
PY
png() { TOOLS_DIR="$(dirname "$0")" "$python" "$dir/check.py" "$@"; }

png picture "$dir/in.png" && png mask "$dir/mask.png" || fail "inputs"

expect 0 "$dir/in.png" "$dir/erased.png" --mode 8 --path "10,20 110,20" --size 16 --hard 100 --mask "$dir/mask.png"
grep -q "1 history step(s)" "$dir/out" || { fail "erase summary"; cat "$dir/out"; }
is_png "$dir/erased.png" && { png erased "$dir/erased.png" || fail "erase brush"; }

expect 0 "$dir/in.png" "$dir/restored.png" --mode 7 --path "30,45 30,75" --size 10 --hard 100 --mask "$dir/mask.png"
is_png "$dir/restored.png" && { png restored "$dir/restored.png" || fail "restore brush"; }

expect 0 "$dir/in.png" "$dir/magic.png" --mode 6 --path "10,20 110,20" --size 16 --hard 100 --drop 40,60,170 \
    --keep "#e1be32" --param mode=1 --mask "$dir/mask.png"
is_png "$dir/magic.png" && { png magic "$dir/magic.png" || fail "magic brush"; }

expect 0 "$dir/in.png" "$dir/gray.png" --mode 10 --path "10,20 110,20" --size 16 --hard 100
is_png "$dir/gray.png" && { png gray "$dir/gray.png" || fail "desaturation brush"; }

# A magic brush without colours changes nothing and leaves no step.
expect 0 "$dir/in.png" "$dir/none.png" --mode 6 --path "10,20 110,20"
grep -q "0 history step(s)" "$dir/out" || { fail "magic brush without colours"; cat "$dir/out"; }

for bad in "--mode 5 --path 1,1" "--mode 7" "--mode 7 --path 1;1" "--mode 7 --path 1,1 --size 0" \
    "--mode 7 --path 1,1 --hard 101" "--mode 6 --path 1,1 --keep 12345" "--mode 7 --path 1,1 --param x" \
    "--mode 7 --path 1,1 --frobnicate"; do
    rm -f "$dir/bad.png"
    # shellcheck disable=SC2086
    expect 1 "$dir/in.png" "$dir/bad.png" $bad
    [ -e "$dir/bad.png" ] && fail "$bad wrote a file"
done
expect 1 "$dir/in.png" "$dir/bad.png" --mode 7 --path 1,1 --mask "$dir/missing.png"
exit $status
