#!/bin/sh
# Checks histogram-dump end to end: the bins it prints for a random RGBA
# image with transparent pixels, and for a sample photo, equal
# numpy.bincount over the pixels whose alpha is not 0 (luminosity and colour
# sum included), at every depth; bad arguments and files end with exit code
# 1 and a message.
# usage: test-histogram-dump.sh PATH-TO-histogram-dump PYTHON SAMPLE.png
set -u
tool="$1"
python="$2"
sample="$3"
. "$(dirname "$0")/tool-test-lib.sh"

"$python" - "$dir/random.png" <<'PY' || fail "cannot write the test image"
import sys, numpy as np, cv2
rng = np.random.default_rng(90)
img = rng.integers(0, 256, (77, 131, 4), dtype=np.uint8)
img[:, :, 3][rng.random((77, 131)) < 0.3] = 0
img[:40, :64] = (10, 20, 30, 255)   # a uniform tile
cv2.imwrite(sys.argv[1], img)
PY

for image in "$dir/random.png" "$sample"; do
    for depth in 8 16 float; do
        for channels in rgb lum sum; do
            expect 0 "$image" --depth "$depth" --channels "$channels"
            cp "$dir/out" "$dir/got"
            "$python" - "$image" "$depth" "$channels" "$dir/got" <<'PY' || fail "$image --depth $depth --channels $channels"
import sys, numpy as np, cv2
path, depth, channels, got = sys.argv[1:]
img = cv2.imread(path, cv2.IMREAD_UNCHANGED)
if img.ndim == 2:
    img = cv2.cvtColor(img, cv2.COLOR_GRAY2BGRA)
elif img.shape[2] == 3:
    img = cv2.cvtColor(img, cv2.COLOR_BGR2BGRA)
b, g, r, a = [img[:, :, i].astype(np.int64) for i in range(4)]
keep = a != 0
def bins(v):
    if depth == "float":
        f = (v * 257).astype(np.float32) * np.float32(1.0 / 65535.0)
        v = np.trunc(np.minimum(f * np.float32(255), 255)).astype(np.int64)
    return np.bincount(v[keep], minlength=256)
def lum():
    if depth == "float":
        f = [(c * 257).astype(np.float32) * np.float32(1.0 / 65535.0) for c in (r, g, b)]
        s = f[2] * np.float32(114) + (f[0] * np.float32(299) + f[1] * np.float32(587))
        v = np.trunc(np.minimum((s / np.float32(1000)) * np.float32(255), 255)).astype(np.int64)
        return np.bincount(v[keep], minlength=256)
    return np.bincount(((r * 299 + g * 587 + b * 114) // 1000)[keep], minlength=256)
want = [("red", bins(r)), ("green", bins(g)), ("blue", bins(b))]
if channels == "lum":
    want.append(("lum", lum()))
if channels == "sum":
    want.append(("sum", want[0][1] + want[1][1] + want[2][1]))
lines = open(got).read().split("\n")[:-1]
assert len(lines) == len(want), (len(lines), len(want))
for line, (name, counts) in zip(lines, want):
    words = line.split()
    assert words[0] == name, (words[0], name)
    assert [int(x) for x in words[1:]] == counts.tolist(), name
PY
        done
    done
done

expect 1
expect 1 "$dir/random.png" --depth 12
expect 1 "$dir/random.png" --channels cmyk
expect 1 "$dir/missing.png"
printf 'not an image' >"$dir/bad.png"
expect 1 "$dir/bad.png"
expect 1 "$dir/random.png" --frobnicate
exit $status
