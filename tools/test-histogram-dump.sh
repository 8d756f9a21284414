#!/bin/sh
# Checks histogram-dump end to end: the bins it prints for a random RGBA
# image with transparent pixels, and for a sample photo, equal
# numpy.bincount over the pixels whose alpha is not 0 (luminosity and colour
# sum included), at every depth; the automatic correction's points equal
# the clip rule worked out in numpy, and adjust-apply takes them as Levels;
# bad arguments and files end with exit code 1 and a message.
# usage: test-histogram-dump.sh PATH-TO-histogram-dump PYTHON SAMPLE.png PATH-TO-adjust-apply
set -u
tool="$1"
python="$2"
sample="$3"
apply="$4"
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

for image in "$dir/random.png" "$sample"; do
    for alg in mono per; do
        for clips in "0.1 0.1" "0 9.99" "2.5 0.7"; do
            set -- $clips
            expect 0 "$image" --auto "$alg" --shadows "$1" --highlights "$2"
            cp "$dir/out" "$dir/got"
            "$python" - "$image" "$alg" "$1" "$2" "$dir/got" <<'PY' || fail "$image --auto $alg $clips"
import sys, numpy as np, cv2
path, alg, sh, hi, got = sys.argv[1:]
f32 = np.float32
img = cv2.imread(path, cv2.IMREAD_UNCHANGED)
if img.ndim == 2:
    img = cv2.cvtColor(img, cv2.COLOR_GRAY2BGRA)
elif img.shape[2] == 3:
    img = cv2.cvtColor(img, cv2.COLOR_BGR2BGRA)
keep = img[:, :, 3] != 0
def points(c):
    bins = np.bincount(img[:, :, c][keep], minlength=256).tolist()
    total = sum(bins)
    def thr(clip):
        t = np.trunc(f32(clip) * (f32(total) * f32(0.01)))
        return int(t) if t > 0 else 0
    n, run = 255, 0
    for i in range(255):
        run += bins[i]
        if run >= thr(sh):
            n = i
            break
    w, run = -1, 0
    for i in range(255, -1, -1):
        run += bins[i]
        if run >= thr(hi):
            w = i
            break
    return f32(n) / f32(256), f32(w) / f32(256)
p = {"red": points(2), "green": points(1), "blue": points(0)}
if alg == "mono":
    wts = [np.float64(f32(0.3)), 0.59, 0.11]
    d = f32(sum(wts[k] * np.float64(p[c][0]) for k, c in enumerate(("red", "green", "blue"))))
    l = f32(sum(wts[k] * np.float64(p[c][1]) for k, c in enumerate(("red", "green", "blue"))))
    p = {c: (d, l) for c in p}
lines = open(got).read().split()
assert len(lines) == 9, lines
for k in range(3):
    name, dark, light = lines[3 * k:3 * k + 3]
    assert f32(dark) == p[name][0] and f32(light) == p[name][1], (name, dark, light, p[name])
PY
        done
    done
done
expect 0 "$sample" --auto per --shadows 1 --highlights 1 --levels
levels=$(cat "$dir/out")
case "$levels" in Levels:Channels/Red/SrcDark=*) ;; *) fail "--levels printed $levels" ;; esac
"$apply" "$sample" "$dir/auto.png" "$levels" >/dev/null 2>"$dir/err" || { fail "adjust-apply refused $levels"; cat "$dir/err"; }
is_png "$dir/auto.png"
"$apply" "$sample" "$dir/plain.png" Levels >/dev/null 2>&1 || fail "adjust-apply refused plain Levels"
cmp -s "$dir/auto.png" "$dir/plain.png" && fail "the printed Levels left the image unchanged"
# adjust-apply's own auto kind sets the very same points.
"$apply" "$sample" "$dir/auto-direct.png" auto:algorithm=per,shadows=1,highlights=1 >/dev/null 2>"$dir/err" \
    || { fail "adjust-apply refused auto"; cat "$dir/err"; }
cmp -s "$dir/auto.png" "$dir/auto-direct.png" || fail "adjust-apply auto differs from the printed Levels"
"$apply" "$sample" "$dir/auto-bad.png" auto:algorithm=grey >/dev/null 2>&1 && fail "adjust-apply took auto:algorithm=grey"

expect 1
expect 1 "$dir/random.png" --auto grey
expect 1 "$dir/random.png" --auto mono --shadows 12
expect 1 "$dir/random.png" --auto mono --highlights x
expect 1 "$dir/random.png" --levels
expect 1 "$dir/random.png" --depth 12
expect 1 "$dir/random.png" --channels cmyk
expect 1 "$dir/missing.png"
printf 'not an image' >"$dir/bad.png"
expect 1 "$dir/bad.png"
expect 1 "$dir/random.png" --frobnicate
exit $status
