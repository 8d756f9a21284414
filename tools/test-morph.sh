#!/bin/sh
# Checks the morph tool end to end: a single bright pixel dilates to the
# disc polygon of the radius (37 pixels at radius 3, 225 at 8, 421 at 11),
# erosion of the negative gives the same figure dark, a 16-bit image stays
# 16-bit, radius 0 copies, --element writes the polygon, and bad arguments
# or files end with exit code 1 and a message on stderr, never with a crash
# or an output file.
# usage: test-morph.sh PATH-TO-morph PATH-TO-python3
set -u
tool="$1"
python="$2"
. "$(dirname "$0")/tool-test-lib.sh"
lib="$(dirname "$0")"

# A 41 x 37 grey image, black with one white pixel at (20, 18), its
# negative, and a 16-bit ramp.
"$python" - "$dir" "$lib" <<'PY' || fail "could not write the inputs"
import sys; sys.path.insert(0, sys.argv[2])
import struct, tool_png
d = sys.argv[1]
w, h = 41, 37
tool_png.write(d + "/dot.png", w, h, 0, lambda y: bytes(255 if (x, y) == (20, 18) else 0 for x in range(w)))
tool_png.write(d + "/hole.png", w, h, 0, lambda y: bytes(0 if (x, y) == (20, 18) else 255 for x in range(w)))
tool_png.write(d + "/ramp16.png", 30, 20, 0, lambda y: b"".join(struct.pack(">H", 2000 * x + 7 * y) for x in range(30)),
               depth=16)
PY

# The pixels of value $3 in gray PNG $1 must number $2, centred on (20, 18).
count() {
    "$python" - "$lib" "$@" <<'PY'
import sys; sys.path.insert(0, sys.argv[1])
import tool_png
path, want, value = sys.argv[2], int(sys.argv[3]), int(sys.argv[4])
w, h, ctype, rows = tool_png.read(path)
pts = [(x, y) for y in range(h) for x in range(w) if rows[y][x][0] == value]
xs = [p[0] for p in pts]; ys = [p[1] for p in pts]
ok = ctype == 0 and len(pts) == want and min(xs) + max(xs) == 40 and min(ys) + max(ys) == 36
if not ok:
    print("%s: %d pixels of %d (want %d), type %d" % (path, len(pts), value, want, ctype))
sys.exit(0 if ok else 1)
PY
}

for case in "3 37" "8 225" "11 421" "2 25"; do
    set -- $case
    expect 0 "$dir/dot.png" "$dir/d$1.png" --dilate "$1"
    is_png "$dir/d$1.png" && { count "$dir/d$1.png" "$2" 255 || fail "dilation radius $1"; }
    expect 0 --erode "$1" "$dir/hole.png" "$dir/e$1.png"
    is_png "$dir/e$1.png" && { count "$dir/e$1.png" "$2" 0 || fail "erosion radius $1"; }
done
expect 0 "$dir/dot.png" "$dir/copy.png" --dilate 0
is_png "$dir/copy.png" && { count "$dir/copy.png" 1 255 || fail "radius 0 is no copy"; }

# 16 bits stay 16 bits; dilating the ramp moves every value right.
expect 0 "$dir/ramp16.png" "$dir/ramp-d.png" --dilate 2
is_png "$dir/ramp-d.png" && "$python" - "$lib" "$dir/ramp-d.png" <<'PY' || fail "16-bit dilation"
import sys; sys.path.insert(0, sys.argv[1])
import tool_png
w, h, rows = tool_png.read_gray16(sys.argv[2])
# The ramp grows to the right and down: the disc's maximum lies 2 to the
# right in the row, or on the diagonal below; the edges replicate.
for y in range(h):
    for x in range(w):
        want = max(2000 * min(x + dx, w - 1) + 7 * min(y + dy, h - 1)
                   for dx in range(-2, 3) for dy in range(-2, 3))
        assert rows[y][x] == want, (x, y, rows[y][x], want)
PY

# The element picture.
expect 0 --element 8 "$dir/el8.png"
is_png "$dir/el8.png" && "$python" - "$lib" "$dir/el8.png" <<'PY' || fail "element of radius 8"
import sys; sys.path.insert(0, sys.argv[1])
import tool_png
w, h, ctype, rows = tool_png.read(sys.argv[2])
on = [(x, y) for y in range(h) for x in range(w) if rows[y][x][0] == 255]
sys.exit(0 if (w, h) == (19, 19) and len(on) == 225 and (9, 9) in on and (1, 9) in on and (0, 9) not in on else 1)
PY
expect 0 --element 1000 "$dir/el1000.png"
is_png "$dir/el1000.png"
expect 0 --help

# Errors.
expect 1
expect 1 "$dir/dot.png"
expect 1 "$dir/dot.png" "$dir/x.png"
expect 1 "$dir/dot.png" "$dir/x.png" --dilate
expect 1 "$dir/dot.png" "$dir/x.png" --dilate 3 --erode 3
expect 1 "$dir/dot.png" "$dir/x.png" --dilate -1
expect 1 "$dir/dot.png" "$dir/x.png" --dilate three
expect 1 "$dir/dot.png" "$dir/x.png" --erode 5001
expect 1 "$dir/dot.png" "$dir/x.png" --erode 2.5
expect 1 "$dir/dot.png" "$dir/x.png" "$dir/y.png" --erode 2
expect 1 "$dir/dot.png" "$dir/x.png" --dilate 2 --bogus
expect 1 "$dir/missing.png" "$dir/x.png" --dilate 2
echo "not an image" >"$dir/text.png"
expect 1 "$dir/text.png" "$dir/x.png" --dilate 2
expect 1 --element 0 "$dir/x.png"
expect 1 --element 1001 "$dir/x.png"
expect 1 --element 3
expect 1 --element 3 "$dir/x.png" "$dir/y.png"
[ -e "$dir/x.png" ] && fail "an error left an output file"
[ -e "$dir/y.png" ] && fail "an error left an output file"
expect 1 "$dir/dot.png" "$dir/no-such-dir/x.png" --dilate 1

exit $status
