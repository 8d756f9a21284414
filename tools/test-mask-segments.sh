#!/bin/sh
# Checks mask-segments end to end: a uniform image is one segment without
# links, painted in its own colour without a border; two flat halves give
# segments on each side, the border pixels black and every other pixel the
# colour of a segment; the sample photo gives a picture of its size and
# the count line; bad arguments or files end with exit code 1 and a message
# on stderr, never with a crash or an output file. The smoothing of
# --transcate leaves a uniform image as it is and keeps the sample's size.
# usage: test-mask-segments.sh PATH-TO-mask-segments PATH-TO-python3
set -u
tool="$1"
python="$2"
. "$(dirname "$0")/tool-test-lib.sh"
sample="$(dirname "$0")/../samples/coffee.png"

# PNG writer and reader of 8-bit RGB images, standard library only.
cat >"$dir/png.py" <<'PY'
import struct, sys, zlib

def write(path, w, h, pixel):
    raw = b"".join(b"\0" + b"".join(bytes(pixel(x, y)) for x in range(w)) for y in range(h))
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xffffffff)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 2, 0, 0, 0))
                + chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b""))

def read(path):
    data = open(path, "rb").read()
    pos, idat, w, h, ctype = 8, b"", 0, 0, 0
    while pos < len(data):
        n, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + n]
        if kind == b"IHDR":
            w, h, depth, ctype = struct.unpack(">IIBB", body[:10])
            assert depth == 8 and ctype in (2, 6), (depth, ctype)
        elif kind == b"IDAT":
            idat += body
        pos += 12 + n
    bpp = 3 if ctype == 2 else 4
    raw, rows, prev = zlib.decompress(idat), [], bytearray(w * bpp)
    for y in range(h):
        f, line = raw[y * (w * bpp + 1)], bytearray(raw[y * (w * bpp + 1) + 1:(y + 1) * (w * bpp + 1)])
        for i in range(len(line)):
            a = line[i - bpp] if i >= bpp else 0
            b, c = prev[i], prev[i - bpp] if i >= bpp else 0
            if f == 1: line[i] = (line[i] + a) & 255
            elif f == 2: line[i] = (line[i] + b) & 255
            elif f == 3: line[i] = (line[i] + (a + b) // 2) & 255
            elif f == 4:
                p = a + b - c; pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append([tuple(line[x * bpp:x * bpp + 3]) for x in range(w)])
        prev = line
    return w, h, rows

cmd = sys.argv[1]
if cmd == "flat":
    write(sys.argv[2], 70, 50, lambda x, y: (90, 120, 150))
elif cmd == "halves":
    write(sys.argv[2], 70, 50, lambda x, y: (200, 30, 30) if x < 35 else (20, 40, 220))
elif cmd == "check-flat":
    w, h, rows = read(sys.argv[2])
    assert (w, h) == (70, 50), (w, h)
    bad = [(x, y) for y in range(h) for x in range(w) if rows[y][x] != (90, 120, 150)]
    assert not bad, "pixels not in the image's colour: %s" % bad[:5]
elif cmd == "check-halves":
    # Far from the edge the colours are near the halves' own (a segment's
    # mean takes in some blurred pixels of the edge); black pixels are
    # borders.
    w, h, rows = read(sys.argv[2])
    assert (w, h) == (70, 50), (w, h)
    near = lambda p, q: max(abs(a - b) for a, b in zip(p, q)) <= 4
    for y in range(h):
        assert near(rows[y][5], (200, 30, 30)) and near(rows[y][64], (20, 40, 220)), (y, rows[y][5], rows[y][64])
    blacks = sum(1 for r in rows for p in r if p == (0, 0, 0))
    assert blacks >= h, "no border between the halves"
    # Inside one segment the colour is the same: every pair of non-border
    # neighbours of different colour must be separated by a border pixel.
    for y in range(h):
        for x in range(w - 1):
            a, b = rows[y][x], rows[y][x + 1]
            assert a == (0, 0, 0) or b == (0, 0, 0) or a == b, "two colours touch without a border at %d,%d" % (x, y)
elif cmd == "size":
    w, h, _ = read(sys.argv[2])
    print(w, h)
PY

"$python" "$dir/png.py" flat "$dir/flat.png" && "$python" "$dir/png.py" halves "$dir/halves.png" \
    || fail "could not write the inputs"

expect 0 "$dir/flat.png" "$dir/flat-out.png"
[ "$(cat "$dir/out")" = "1 segments, 0 edges" ] || fail "uniform image: $(cat "$dir/out")"
is_png "$dir/flat-out.png" && { "$python" "$dir/png.py" check-flat "$dir/flat-out.png" || fail "uniform image picture"; }

expect 0 "$dir/halves.png" "$dir/halves-out.png"
grep -Eqx '[0-9]+ segments, [0-9]+ edges' "$dir/out" || fail "halves: $(cat "$dir/out")"
segments=$(sed 's/ .*//' "$dir/out"); edges=$(sed 's/.*, \([0-9]*\) edges/\1/' "$dir/out")
[ "$segments" -ge 2 ] || fail "halves: $segments segments"
[ $((edges % 2)) -eq 0 ] && [ "$edges" -ge 2 ] || fail "halves: $edges edges (two per touching pair)"
is_png "$dir/halves-out.png" && { "$python" "$dir/png.py" check-halves "$dir/halves-out.png" || fail "halves picture"; }

expect 0 "$dir/flat.png" "$dir/flat-out2.png" --transcate "$dir/flat-smooth.png"
is_png "$dir/flat-smooth.png" && { "$python" "$dir/png.py" check-flat "$dir/flat-smooth.png" || fail "the smoothing changed a uniform image"; }

expect 0 "$sample" "$dir/sample.png"
grep -Eqx '[0-9]+ segments, [0-9]+ edges' "$dir/out" || fail "sample: $(cat "$dir/out")"
is_png "$dir/sample.png" && [ "$(png_size "$dir/sample.png")" = "$(png_size "$sample")" ] || fail "sample size"
expect 0 "$sample" "$dir/sample2.png" --transcate "$dir/sample-smooth.png"
is_png "$dir/sample-smooth.png" && [ "$(png_size "$dir/sample-smooth.png")" = "$(png_size "$sample")" ] || fail "smoothed sample size"
expect 0 --help

# Errors.
expect 1
expect 1 "$sample"
expect 1 "$sample" "$dir/x.png" extra
expect 1 "$sample" "$dir/x.png" --bogus
expect 1 "$sample" "$dir/x.png" --transcate
expect 1 "$dir/missing.png" "$dir/x.png"
echo "not an image" >"$dir/text.png"
expect 1 "$dir/text.png" "$dir/x.png"
expect 1 "$sample" "$dir/no/such/dir/x.png"
[ -e "$dir/x.png" ] && fail "an output was written on error"

if [ "$status" -eq 0 ]; then echo "mask-segments: all checks passed"; fi
exit "$status"
