#!/bin/sh
# Checks mask-compute end to end on a two-region picture (blue on the left,
# yellow on the right, a wavy edge near the middle) with drop strokes on the
# left and keep strokes on the right: the mask is 0 on the drop side and 255
# on the keep side with soft values only near the edge; the same strokes as
# palette indices give the same mask, and so does the picture at 16 bits;
# the foreground carries the mask as alpha and the keep side's own colours.
# Parameters reach the run through the filter's settings lists: no blur
# gives a hard mask, a larger gamma lowers the mask, out-of-range values are
# clamped as the settings clamp them. Refusals end with exit code 1, a
# message on stderr and no output file.
# usage: test-mask-compute.sh PATH-TO-mask-compute PATH-TO-python3
set -u
tool="$1"
python="$2"
. "$(dirname "$0")/tool-test-lib.sh"

# PNG writer of the inputs and reader of 8-bit results, standard library only.
cat >"$dir/png.py" <<'PY'
import os, struct, sys
sys.path.insert(0, os.environ["TOOLS_DIR"])
from tool_png import chunk, read, write

W, H = 120, 80

def picture(x, y):
    # Two regions with a wavy edge near the middle and a little texture.
    edge = 60 + int(6 * ((y % 20) - 10) / 10)
    t = (x * 7 + y * 13) % 9 - 4
    return (40 + t, 60 + t, 170 + t) if x < edge else (225 + t, 190 + t, 50 + t)

def stroke(x, y, kind):
    if kind == "nodrop":
        return 2 if x >= 90 else 0
    if 5 <= y < H - 5 and 5 <= x < 30:
        return 1
    if 5 <= y < H - 5 and 90 <= x < 115:
        return 2
    if kind == "band" and 50 <= x < 70 and 30 <= y < 50:
        return 3
    return 0

cmd = sys.argv[1]
if cmd == "picture":
    write(sys.argv[2], W, H, 2, lambda y: b"".join(bytes(picture(x, y)) for x in range(W)))
elif cmd == "picture16":   # the same picture at 16 bits per component (v x 257)
    write(sys.argv[2], W, H, 2, lambda y: b"".join(struct.pack(">3H", *(257 * v for v in picture(x, y)))
                                                   for x in range(W)), depth=16)
elif cmd == "gray":        # strokes as 8-bit gray: kind
    write(sys.argv[2], W, H, 0, lambda y: bytes(stroke(x, y, sys.argv[3]) for x in range(W)))
elif cmd == "indexed":     # strokes as palette indices; the palette's colours are unrelated to the values
    plte = chunk(b"PLTE", bytes([255, 255, 255, 200, 0, 0, 0, 0, 200, 0, 200, 0, 9, 9, 9]))
    write(sys.argv[2], W, H, 3, lambda y: bytes(stroke(x, y, sys.argv[3]) for x in range(W)), extra=plte)
elif cmd == "gray-size":   # strokes of another size
    write(sys.argv[2], W + 1, H, 0, lambda y: bytes(stroke(min(x, W - 1), y, "plain") for x in range(W + 1)))
elif cmd == "gray-value":  # one stroke value 4
    write(sys.argv[2], W, H, 0, lambda y: bytes(4 if (x, y) == (7, 3) else stroke(x, y, "plain") for x in range(W)))
elif cmd == "rgb-strokes":
    write(sys.argv[2], W, H, 2, lambda y: b"".join(bytes([stroke(x, y, "plain")] * 3) for x in range(W)))
elif cmd == "check-mask":
    # The mask: 0 all over the drop side, 255 all over the keep side (the
    # edge wanders between x = 54 and 66). Prints the count of pixels
    # between 0 and 255 and their sum.
    w, h, ctype, rows = read(sys.argv[2])
    assert (w, h, ctype) == (W, H, 0), (w, h, ctype)
    bad = [(x, y, rows[y][x][0]) for y in range(H) for x in range(W)
           if (x < 45 and rows[y][x][0] != 0) or (x >= 75 and rows[y][x][0] != 255)]
    assert not bad, "mask off its side at %s" % bad[:5]
    soft = [rows[y][x][0] for y in range(H) for x in range(W) if rows[y][x][0] not in (0, 255)]
    print(len(soft), sum(soft))
elif cmd == "not-above":
    # Every pixel of the first mask is at most the second's, and some are below.
    a, b = read(sys.argv[2])[3], read(sys.argv[3])[3]
    pairs = [(p[0], q[0]) for ra, rb in zip(a, b) for p, q in zip(ra, rb)]
    assert all(p <= q for p, q in pairs), "a pixel rose: %s" % [pq for pq in pairs if pq[0] > pq[1]][:5]
    assert any(p < q for p, q in pairs), "no pixel fell"
elif cmd == "check-foreground":
    # RGBA of the image's size, alpha the mask, colours the image's on the keep side.
    w, h, ctype, rows = read(sys.argv[2])
    _, _, _, mask = read(sys.argv[3])
    assert (w, h, ctype) == (W, H, 6), (w, h, ctype)
    for y in range(H):
        for x in range(W):
            assert rows[y][x][3] == mask[y][x][0], (x, y, rows[y][x], mask[y][x])
            if x >= 75:
                assert rows[y][x][:3] == picture(x, y), (x, y, rows[y][x], picture(x, y))
elif cmd == "same":
    assert read(sys.argv[2])[3] == read(sys.argv[3])[3], "images differ"
elif cmd == "differ":
    assert read(sys.argv[2])[3] != read(sys.argv[3])[3], "images are the same"
PY

png() { TOOLS_DIR="$(dirname "$0")" "$python" "$dir/png.py" "$@"; }
png picture "$dir/pic.png" && png picture16 "$dir/pic16.png" && png gray "$dir/strokes.png" plain \
    && png indexed "$dir/indexed.png" plain && png gray "$dir/band.png" band && png gray "$dir/nodrop.png" nodrop \
    && png gray-size "$dir/size.png" && png gray-value "$dir/value.png" && png rgb-strokes "$dir/rgb.png" \
    || fail "could not write the inputs"

# Default parameters: a soft edge between hard sides; the step timings.
expect 0 "$dir/pic.png" "$dir/strokes.png" "$dir/mask.png" --foreground "$dir/fg.png"
grep -Eqx 'step 1: [0-9]+ ms' "$dir/err" && grep -Eqx 'step 2: [0-9]+ ms' "$dir/err" \
    || fail "no step timings: $(cat "$dir/err")"
if is_png "$dir/mask.png"; then
    soft=$(png check-mask "$dir/mask.png") || fail "mask"
    [ "${soft%% *}" -gt 0 ] || fail "the default blur left no soft edge ($soft)"
fi
is_png "$dir/fg.png" && { png check-foreground "$dir/fg.png" "$dir/mask.png" || fail "foreground"; }

expect 0 "$dir/pic.png" "$dir/indexed.png" "$dir/indexed-mask.png"
png same "$dir/mask.png" "$dir/indexed-mask.png" || fail "palette indices read otherwise than gray levels"
expect 0 "$dir/pic16.png" "$dir/strokes.png" "$dir/mask16.png" --foreground "$dir/fg16.png"
png same "$dir/mask.png" "$dir/mask16.png" || fail "the 16-bit picture gave another mask"
is_png "$dir/fg16.png" && [ "$(hexbytes "$dir/fg16.png" 24 2)" = "1006" ] || fail "foreground of 16 bits: not 16-bit RGBA"

# Parameters.
expect 0 "$dir/pic.png" "$dir/strokes.png" "$dir/hard.png" --param alphaBlur=0
[ "$(png check-mask "$dir/hard.png")" = "0 0" ] || fail "alphaBlur=0 left soft values"
expect 0 "$dir/pic.png" "$dir/band.png" "$dir/band-mask.png"
png check-mask "$dir/band-mask.png" >/dev/null || fail "mask with a transition stroke"
expect 0 "$dir/pic.png" "$dir/band.png" "$dir/gamma.png" --param gamma=4
png not-above "$dir/gamma.png" "$dir/band-mask.png" || fail "gamma=4 did not lower the band"
for pair in gamma=1000:gamma=50 gamma=0:gamma=1 energyLambda=7:energyLambda=1 alphaBlur=40:alphaBlur=15 \
        alphaContrast=500:alphaContrast=100 eliminateHoles=0:eliminateHoles=false; do
    expect 0 "$dir/pic.png" "$dir/band.png" "$dir/a.png" --param "${pair%%:*}"
    expect 0 "$dir/pic.png" "$dir/band.png" "$dir/b.png" --param "${pair#*:}"
    png same "$dir/a.png" "$dir/b.png" || fail "--param ${pair%%:*} is not taken as ${pair#*:}"
done
expect 0 "$dir/pic.png" "$dir/band.png" "$dir/c.png" --param alphaContrast=60
png differ "$dir/c.png" "$dir/band-mask.png" || fail "alphaContrast had no effect"
# The last of a repeated name wins, as in the settings lists.
expect 0 "$dir/pic.png" "$dir/band.png" "$dir/d.png" --param gamma=4 --param gamma=1
png same "$dir/d.png" "$dir/band-mask.png" || fail "a repeated parameter: the last value did not win"
expect 0 --help

# Refusals.
rm -f "$dir/x.png"
expect 1 "$dir/pic.png" "$dir/nodrop.png" "$dir/x.png"
grep -q "Please, define excluded(red) strokes" "$dir/err" || fail "no drop strokes: $(cat "$dir/err")"
expect 1 "$dir/pic.png" "$dir/size.png" "$dir/x.png"
expect 1 "$dir/pic.png" "$dir/value.png" "$dir/x.png"
grep -q "7,3" "$dir/err" || fail "stroke value 4: the place is not named: $(cat "$dir/err")"
expect 1 "$dir/pic.png" "$dir/rgb.png" "$dir/x.png"
expect 1 "$dir/missing.png" "$dir/strokes.png" "$dir/x.png"
expect 1 "$dir/pic.png" "$dir/missing.png" "$dir/x.png"
echo "not an image" >"$dir/text.png"
expect 1 "$dir/text.png" "$dir/strokes.png" "$dir/x.png"
expect 1 "$dir/pic.png" "$dir/strokes.png" "$dir/x.png" --param unknownName=1
expect 1 "$dir/pic.png" "$dir/strokes.png" "$dir/x.png" --param gamma
expect 1 "$dir/pic.png" "$dir/strokes.png" "$dir/x.png" --param gamma=abc
expect 1 "$dir/pic.png" "$dir/strokes.png" "$dir/x.png" --param eliminateHoles=maybe
expect 1 "$dir/pic.png" "$dir/strokes.png" "$dir/x.png" --param
expect 1 "$dir/pic.png" "$dir/strokes.png" "$dir/x.png" --foreground
expect 1 "$dir/pic.png" "$dir/strokes.png" "$dir/x.png" --bogus
expect 1 "$dir/pic.png" "$dir/strokes.png"
expect 1 "$dir/pic.png" "$dir/strokes.png" "$dir/x.png" extra
expect 1 "$dir/pic.png" "$dir/strokes.png" "$dir/no/such/dir/x.png"
[ -e "$dir/x.png" ] && fail "an output was written on error"

if [ "$status" -eq 0 ]; then echo "mask-compute: all checks passed"; fi
exit "$status"
