#!/bin/sh
# Checks compose end to end. A small bottom picture (opaque, half-transparent
# and transparent pixels) under a smaller top picture in Multiply at 50 %:
# a few pixels against values worked out by hand, every pixel against the
# blend formula (numpy, single precision as the kernels compute it), the
# part the top does not cover unchanged, the output of the bottom's size.
# Layer order, a top larger than the bottom (cut off), level 1 of a wide
# document. Refusals end with exit code 2, a message on stderr and no
# output file.
# usage: test-compose.sh PATH-TO-compose PATH-TO-python3
set -u
tool="$1"
python="$2"
. "$(dirname "$0")/tool-test-lib.sh"

cat >"$dir/png.py" <<'PY'
import struct, sys, zlib
import numpy as np

def chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xffffffff)

def write(path, rgba):
    # rgba: h x w x 4 uint8, written as 8-bit RGBA.
    h, w, _ = rgba.shape
    raw = b"".join(b"\0" + rgba[y].astype(np.uint8).tobytes() for y in range(h))
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0))
                + chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b""))

def read(path):
    # 8-bit RGBA without interlacing, as h x w x 4 int array.
    data = open(path, "rb").read()
    assert data[:8] == b"\x89PNG\r\n\x1a\n"
    pos, idat = 8, b""
    while pos < len(data):
        n, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + n]
        if kind == b"IHDR":
            w, h, depth, ctype, _, _, interlace = struct.unpack(">IIBBBBB", body)
            assert (depth, ctype, interlace) == (8, 6, 0), (depth, ctype, interlace)
        elif kind == b"IDAT":
            idat += body
        pos += 12 + n
    raw, bpp, prev, rows = zlib.decompress(idat), 4, bytearray(w * 4), []
    stride = w * 4 + 1
    for y in range(h):
        f, line = raw[y * stride], bytearray(raw[y * stride + 1:(y + 1) * stride])
        for i in range(len(line)):
            a = line[i - bpp] if i >= bpp else 0
            b, c = prev[i], prev[i - bpp] if i >= bpp else 0
            if f == 1: line[i] = (line[i] + a) & 255
            elif f == 2: line[i] = (line[i] + b) & 255
            elif f == 3: line[i] = (line[i] + (a + b) // 2) & 255
            elif f == 4:
                p = a + b - c; pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(list(line))
        prev = line
    return np.array(rows, dtype=np.int64).reshape(h, w, 4)

def bottom():
    # 12 x 8; rows 0-3 opaque, row 4-5 half transparent, rows 6-7 transparent.
    y, x = np.mgrid[0:8, 0:12]
    img = np.zeros((8, 12, 4), np.int64)
    img[..., 0] = 20 * x + 10
    img[..., 1] = 30 * y + 5
    img[..., 2] = (7 * x + 11 * y) % 256
    img[..., 3] = np.where(y < 4, 255, np.where(y < 6, 128, 0))
    img[0, 0] = (200, 100, 50, 255)
    return img

def top():
    # 9 x 7 (covers x < 9, y < 7 of the bottom); its last column half opaque.
    y, x = np.mgrid[0:7, 0:9]
    img = np.zeros((7, 9, 4), np.int64)
    img[..., 0] = 255 - 25 * x
    img[..., 1] = 40 * y
    img[..., 2] = 128
    img[..., 3] = np.where(x == 8, 102, 255)
    img[0, 0] = (128, 255, 0, 255)
    return img

def u8(q):
    # Fraction to 8 bits: saturating, halves up.
    return np.clip(np.floor(q.astype(np.float32) * np.float32(255) + np.float32(0.5)), 0, 255).astype(np.int64)

def composite(back, layer, opacity, mode):
    # The compositing frame in single precision: Da, Sa (times the opacity
    # unless it is 1), Ao = (Da + Sa) - Da Sa; the colour N / Ao with
    # N = (Dc (1 - Sa) + Sc (1 - Da)) + (B Da) Sa, B = Cs (Normal) or
    # Cb Cs (Multiply); where Ao is 0 the backdrop stays.
    f = np.float32
    r = np.float32(1.0 / 255.0)
    Da = back[..., 3].astype(f) * r
    Sa = layer[..., 3].astype(f) * r
    if opacity != 1:
        Sa = Sa * f(opacity)
    P = Da * Sa
    Ao = (Da + Sa) - P
    out = back.copy()
    for c in range(3):
        Cb = back[..., c].astype(f) * r
        Cs = layer[..., c].astype(f) * r
        Dc, Sc = Cb * Da, Cs * Sa
        B = Cs if mode == "normal" else Cb * Cs
        N = (Dc * (f(1) - Sa) + Sc * (f(1) - Da)) + (B * Da) * Sa
        with np.errstate(divide="ignore", invalid="ignore"):
            q = np.where(N >= Ao, f(1), N / Ao)
        out[..., c] = np.where(Ao == 0, back[..., c], u8(q))
    out[..., 3] = u8(Ao)
    return out

cmd = sys.argv[1]
if cmd == "inputs":
    d = sys.argv[2]
    write(d + "/bottom.png", bottom())
    write(d + "/top.png", top())
    big = np.zeros((20, 30, 4), np.int64); big[...] = (10, 200, 30, 255)
    write(d + "/big.png", big)
    wide = np.zeros((40, 1100, 4), np.int64); wide[...] = (90, 60, 30, 255)
    write(d + "/wide.png", wide)
    half = np.zeros((40, 1100, 4), np.int64); half[...] = (250, 250, 250, 255)
    write(d + "/wide-top.png", half)
elif cmd == "pixel":
    # Prints x,y of the image as R G B A.
    img = read(sys.argv[2])
    print(" ".join(str(v) for v in img[int(sys.argv[4]), int(sys.argv[3])]))
elif cmd == "size":
    img = read(sys.argv[2])
    print(img.shape[1], img.shape[0])
elif cmd == "check-multiply":
    got = read(sys.argv[2])
    # The document starts transparent; the bottom goes on in Normal.
    want = composite(np.zeros((8, 12, 4), np.int64), bottom(), 1, "normal")
    want[:7, :9] = composite(want[:7, :9], top(), 0.5, "multiply")
    assert got.shape == want.shape, (got.shape, want.shape)
    diff = np.abs(got - want)
    bad = np.argwhere(diff.max(axis=2) > 0)
    assert len(bad) == 0, "differs from the formula at %s: got %s want %s" % (
        [tuple(p[::-1]) for p in bad[:5]], [list(got[p[0], p[1]]) for p in bad[:3]],
        [list(want[p[0], p[1]]) for p in bad[:3]])
elif cmd == "uniform":
    # Every pixel is the given R G B A.
    img = read(sys.argv[2])
    want = np.array([int(v) for v in sys.argv[3:7]])
    bad = np.argwhere(np.abs(img - want).max(axis=2) > 0)
    assert len(bad) == 0, "not uniform at %s: %s" % ([tuple(p[::-1]) for p in bad[:5]], list(img[bad[0][0], bad[0][1]]))
PY

png() { "$python" "$dir/png.py" "$@"; }
png inputs "$dir" || fail "could not write the inputs"

# Multiply at 50 % over the bottom.
expect 0 "$dir/out.png" "$dir/bottom.png" "$dir/top.png:Multiply:50"
if is_png "$dir/out.png"; then
    [ "$(png size "$dir/out.png")" = "12 8" ] || fail "output size $(png size "$dir/out.png"), expected 12 8"
    # By hand, opaque over opaque: Cb (1 - 0.5) + Cb Cs 0.5 = Cb (0.5 + 0.5 Cs).
    # (200, 100, 50) under (128, 255, 0): 200 x 0.75098 = 150.2, 100, 25.
    [ "$(png pixel "$dir/out.png" 0 0)" = "150 100 25 255" ] || fail "(0,0): $(png pixel "$dir/out.png" 0 0)"
    # Over a transparent backdrop the colour is the layer's and the alpha the
    # layer's 50 % (127.5 rounds up): top (230, 240, 128) at x=1, y=6.
    [ "$(png pixel "$dir/out.png" 1 6)" = "230 240 128 128" ] || fail "(1,6): $(png pixel "$dir/out.png" 1 6)"
    # Outside the top's 9 x 7: the bottom unchanged (x=10: R 210, G 35, B 81).
    [ "$(png pixel "$dir/out.png" 10 1)" = "210 35 81 255" ] || fail "(10,1): $(png pixel "$dir/out.png" 10 1)"
    # Transparent in every layer: the transparent start, all zero (x=10, y=7).
    [ "$(png pixel "$dir/out.png" 10 7)" = "0 0 0 0" ] || fail "(10,7): $(png pixel "$dir/out.png" 10 7)"
    png check-multiply "$dir/out.png" || fail "Multiply at 50 % against the formula"
fi

# The same with the mode and opacity given in full, and 100 % as the default.
expect 0 "$dir/out2.png" "$dir/bottom.png:Normal:100" "$dir/top.png:Multiply:50.0"
cmp -s "$dir/out.png" "$dir/out2.png" || fail "explicit Normal:100 for the bottom changed the result"

# The first image is the bottom: an opaque top in Normal hides it where it lies.
expect 0 "$dir/order.png" "$dir/bottom.png" "$dir/big.png"
is_png "$dir/order.png" && { png uniform "$dir/order.png" 10 200 30 255 || fail "the top did not cover the bottom"; }
# A larger top is cut to the bottom's size; a larger bottom sets the size.
[ "$(png size "$dir/order.png")" = "12 8" ] || fail "size with a larger top: $(png size "$dir/order.png")"
expect 0 "$dir/big-under.png" "$dir/big.png" "$dir/bottom.png:Multiply:0"
[ "$(png size "$dir/big-under.png")" = "30 20" ] || fail "size with a larger bottom: $(png size "$dir/big-under.png")"
png uniform "$dir/big-under.png" 10 200 30 255 || fail "opacity 0 changed the bottom"

# Level 1 of a document wide enough to have one: half the size, the
# composite's uniform colour (Screen of 90,60,30 with 250 everywhere:
# 1 - (1 - a)(1 - b) = 251.8, 251.2, 250.6).
expect 0 "$dir/l0.png" "$dir/wide.png" "$dir/wide-top.png:Screen" --level 0
expect 0 "$dir/l1.png" "$dir/wide.png" "$dir/wide-top.png:Screen" --level 1
[ "$(png size "$dir/l1.png")" = "550 20" ] || fail "level 1 size: $(png size "$dir/l1.png")"
want=$(png pixel "$dir/l0.png" 0 0)
[ "$want" = "252 251 251 255" ] || fail "Screen at level 0: $want"
png uniform "$dir/l0.png" $want || fail "level 0 not uniform"
png uniform "$dir/l1.png" $want || fail "level 1 differs from level 0's colour $want"
# Thumbnails of the document and of each layer, at most 256 pixels a side:
# the wide document's is 256 x 9 with the composite's colour, each full-size
# layer's its own colour, and a small layer wholly inside shows its own
# pixels at their size.
mkdir -p "$dir/thumbs"
expect 0 "$dir/th.png" "$dir/wide.png" "$dir/wide-top.png:Screen" "$dir/big.png" --thumbs "$dir/thumbs"
for f in document layer-1 layer-2 layer-3; do
    is_png "$dir/thumbs/$f.png" || fail "no thumbnail $f"
done
[ "$(png size "$dir/thumbs/document.png")" = "256 9" ] || fail "document thumbnail size: $(png size "$dir/thumbs/document.png")"
[ "$(png pixel "$dir/thumbs/document.png" 128 4)" = "252 251 251 255" ] || fail "document thumbnail colour: $(png pixel "$dir/thumbs/document.png" 128 4)"
png uniform "$dir/thumbs/layer-1.png" 90 60 30 255 || fail "bottom layer thumbnail"
png uniform "$dir/thumbs/layer-2.png" 250 250 250 255 || fail "second layer thumbnail"
[ "$(png size "$dir/thumbs/layer-3.png")" = "30 20" ] || fail "small layer thumbnail size: $(png size "$dir/thumbs/layer-3.png")"
expect 2 "$dir/x.png" "$dir/bottom.png" --thumbs "$dir/no-such-folder"
grep -q "no-such-folder" "$dir/err" || fail "missing thumbnail folder not named: $(cat "$dir/err")"
expect 2 "$dir/x.png" "$dir/bottom.png" --thumbs

expect 0 --help
grep -q "ColorBurn" "$dir/out" || fail "--help does not list the modes"
grep -q "percent" "$dir/out" || fail "--help does not say the opacity is in percent"

# Refusals: exit code 2, a message, no output.
rm -f "$dir/x.png"
expect 2 "$dir/x.png" "$dir/bottom.png" "$dir/top.png:Multipy"
grep -q "ColorBurn" "$dir/err" && grep -q "Multiply" "$dir/err" || fail "bad mode: valid names not listed: $(cat "$dir/err")"
expect 2 "$dir/x.png" "$dir/bottom.png" "$dir/top.png:PassThrough"
expect 2 "$dir/x.png" "$dir/bottom.png" "$dir/top.png:multiply"
for o in abc 101 -1 "" 50% nan; do
    expect 2 "$dir/x.png" "$dir/bottom.png" "$dir/top.png:Multiply:$o"
done
grep -q "0 to 100" "$dir/err" || fail "bad opacity: range not named: $(cat "$dir/err")"
expect 2 "$dir/x.png" "$dir/missing.png"
grep -q "missing.png" "$dir/err" || fail "missing file not named: $(cat "$dir/err")"
echo "not an image" >"$dir/text.png"
expect 2 "$dir/x.png" "$dir/bottom.png" "$dir/text.png"
head -c 60 "$dir/bottom.png" >"$dir/cut.png"
expect 2 "$dir/x.png" "$dir/cut.png"
expect 2 "$dir/x.png" "$dir/bottom.png" --level 1
grep -q "level 1" "$dir/err" && grep -q "0 to 0" "$dir/err" || fail "level out of range: $(cat "$dir/err")"
expect 2 "$dir/x.png" "$dir/wide.png" --level 3
grep -q "0 to 2" "$dir/err" || fail "level out of range of a 1100-wide document: $(cat "$dir/err")"
expect 2 "$dir/x.png" "$dir/bottom.png" --level abc
expect 2 "$dir/x.png" "$dir/bottom.png" --level -1
expect 2 "$dir/x.png" "$dir/bottom.png" --level
expect 2 "$dir/x.png" "$dir/bottom.png" --bogus
expect 2 "$dir/x.png"
expect 1
expect 2 "$dir/x.png" ":Multiply"
expect 2 "$dir/no/such/dir/x.png" "$dir/bottom.png"
[ -e "$dir/x.png" ] && fail "an output was written on error"

if [ "$status" -eq 0 ]; then echo "compose: all checks passed"; fi
exit "$status"
