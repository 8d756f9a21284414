#!/bin/sh
# Checks loupe-demo end to end on a 60 x 40 picture, red on the left half and
# green on the right: at (10, 10) the centre and the lower-left quarter are
# transparent, the sample, neighbour and box patches show the red, the
# picked-colour patch is grey until --ring-mode has clicked the pixel; at
# (29, 10) the 31-pixel box mixes both halves. The output is 125 x 125 RGBA.
# Bad arguments end with exit code 1, a message on stderr and no output.
# usage: test-loupe-demo.sh PATH-TO-loupe-demo PATH-TO-python3
set -u
tool="$1"
python="$2"
. "$(dirname "$0")/tool-test-lib.sh"

cat >"$dir/check.py" <<'PY'
import os, sys
sys.path.insert(0, os.environ["TOOLS_DIR"])
from tool_png import read, write

W, H = 60, 40
RED, GREEN = (200, 40, 40), (30, 160, 90)
cmd = sys.argv[1]
if cmd == "picture":
    write(sys.argv[2], W, H, 2, lambda y: b"".join(bytes(RED if x < 30 else GREEN) for x in range(W)))
    raise SystemExit(0)
w, h, ctype, rows = read(sys.argv[2])
assert (w, h, ctype) == (125, 125, 6), (w, h, ctype)
at = lambda dx, dy: tuple(rows[62 + dy][62 + dx])
assert at(0, 0)[3] == 0, ("centre", at(0, 0))
assert at(-30, 30)[3] == 0, ("lower-left quarter", at(-30, 30))
if cmd in ("plain", "ring"):
    assert at(28, -28) == RED + (255,), ("sample", at(28, -28))
    assert at(38, 20) == RED + (255,), ("neighbour", at(38, 20))
    assert at(40, 40) == RED + (255,), ("31 box", at(40, 40))
    picked = at(-28, -28)
    want = RED if cmd == "ring" else (136, 136, 136)
    assert picked == want + (255,), ("picked", picked)
    # The outer upper half is a ramp: lighter at the right than at the left.
    right, left = at(54, -4), at(-54, -4)
    assert sum(right[:3]) > sum(left[:3]), (right, left)
elif cmd == "edge":
    r, g, b, a = at(40, 40)
    assert a == 255 and RED[0] > r > GREEN[0] and RED[1] < g < GREEN[1], (r, g, b, a)
else:
    raise SystemExit("unknown check " + cmd)
PY
png() { TOOLS_DIR="$(dirname "$0")" "$python" "$dir/check.py" "$@"; }

png picture "$dir/in.png" || fail "inputs"

expect 0 "$dir/in.png" 10 10 "$dir/plain.png"
is_png "$dir/plain.png" && { png plain "$dir/plain.png" || fail "loupe at (10, 10)"; }

expect 0 "$dir/in.png" 10 10 "$dir/ring.png" --ring-mode
grep -q "ring mode" "$dir/out" || { fail "ring mode summary"; cat "$dir/out"; }
is_png "$dir/ring.png" && { png ring "$dir/ring.png" || fail "ring mode at (10, 10)"; }

expect 0 "$dir/in.png" 29 10 "$dir/edge.png"
is_png "$dir/edge.png" && { png edge "$dir/edge.png" || fail "loupe at (29, 10)"; }

for bad in "10 10" "x 10 OUT" "60 10 OUT" "10 -1 OUT" "10 10 OUT --frobnicate"; do
    rm -f "$dir/bad.png"
    # shellcheck disable=SC2086
    set -- $bad
    if [ $# -ge 3 ]; then
        expect 1 "$dir/in.png" "$1" "$2" "$dir/bad.png" ${4:-}
    else
        expect 1 "$dir/in.png" "$@"
    fi
    [ -e "$dir/bad.png" ] && fail "$bad wrote a file"
done
expect 1 "$dir/missing.png" 1 1 "$dir/bad.png"
exit $status
