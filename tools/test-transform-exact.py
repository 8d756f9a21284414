"""Checks the transform tool's rotation and scale about the image centre
against exact arithmetic and OpenCV: an identity gives the picture back and
a quarter or half turn moves whole pixels, at odd and even sizes and in
every kernel; a rotation by 30 degrees scaled by 0.8 is OpenCV's warpAffine
of the same map within the kernels' rounding. The pictures are made here:
random opaque RGB noise, so that a shift by any part of a pixel shows.

    test-transform-exact.py TRANSFORM DIR
"""

import os
import subprocess
import sys

import cv2
import numpy as np

tool, folder = sys.argv[1], sys.argv[2]
os.makedirs(folder, exist_ok=True)
failures = []


def picture(w, h, seed):
    rng = np.random.default_rng(seed)
    bgra = np.full((h, w, 4), 255, np.uint8)
    bgra[:, :, :3] = rng.integers(0, 256, (h, w, 3), dtype=np.uint8)
    path = os.path.join(folder, "in-%dx%d.png" % (w, h))
    cv2.imwrite(path, bgra)
    return path, bgra


def run(source, kernel, angle, scale):
    out = os.path.join(folder, "out-%s-%s-%s-%s.png" % (os.path.basename(source), kernel, angle, scale))
    r = subprocess.run([tool, source, out, "--kernel", kernel, "--rotate", str(angle), "--scale", str(scale)],
                       capture_output=True, text=True)
    if r.returncode != 0:
        failures.append("%s %s %s %s: exit %d %s" % (source, kernel, angle, scale, r.returncode, r.stderr))
        return None
    return cv2.imread(out, cv2.IMREAD_UNCHANGED)


def same(name, got, want):
    if got is None:
        return
    if got.shape != want.shape:
        failures.append("%s: %s where %s" % (name, got.shape[1::-1], want.shape[1::-1]))
        return
    off = int(np.abs(got.astype(int) - want.astype(int)).max())
    if off:
        failures.append("%s: %d levels off" % (name, off))


# Whole turns: 0 (also as 360 and -360) gives the picture back; a quarter
# turn clockwise (the tool's positive angle, y pointing down), a half and
# three quarters are exact permutations of the pixels.
turns = {0: 0, 360: 0, -360: 0, 90: -1, -270: -1, 180: 2, -180: 2, 270: 1, -90: 1}
for w, h in ((29, 13), (30, 14), (29, 14), (1, 1), (2, 3)):
    source, bgra = picture(w, h, w * 100 + h)
    for kernel in ("nearest", "bilinear", "bicubic"):
        for angle, k in turns.items():
            same("%dx%d %s --rotate %d --scale 1" % (w, h, kernel, angle), run(source, kernel, angle, 1),
                 np.rot90(bgra, k))

# Scales by whole and half factors keep the centre at the output's centre:
# doubling with nearest repeats each pixel twice each way.
for w, h in ((29, 13), (30, 14)):
    source, bgra = picture(w, h, w * 100 + h)
    same("%dx%d nearest --scale 2" % (w, h), run(source, "nearest", 0, 2), bgra.repeat(2, 0).repeat(2, 1))

# A rotation that is no whole turn: the output holds the turned bounds in
# whole pixels, the input's centre at the output's centre; bilinear as the
# exact interpolation of that map in double precision where every source
# neighbour lies inside, and as OpenCV's warpAffine within its 1/32-pixel
# weights (OpenCV's pixel centres lie on whole coordinates, ours half a
# pixel in).
angle, scale = 30.0, 0.8
for w, h in ((29, 13), (61, 37)):
    source, bgra = picture(w, h, w * 100 + h)
    got = run(source, "bilinear", angle, scale)
    if got is None:
        continue
    a = np.radians(angle)
    c, s = scale * np.cos(a), scale * np.sin(a)
    width = int(np.ceil(abs(c) * w + abs(s) * h - 1e-6))
    height = int(np.ceil(abs(s) * w + abs(c) * h - 1e-6))
    if got.shape[:2] != (height, width):
        failures.append("%dx%d --rotate 30 --scale 0.8: %s where %s" % (w, h, got.shape[1::-1], (width, height)))
        continue
    # X = c x - s y + tx, Y = s x + c y + ty about the centres, in
    # pixel-centre coordinates.
    tx = width / 2 - (c * w / 2 - s * h / 2)
    ty = height / 2 - (s * w / 2 + c * h / 2)
    m = np.array([[c, -s, tx + 0.5 * (c - s) - 0.5], [s, c, ty + 0.5 * (s + c) - 0.5]])
    want = cv2.warpAffine(bgra, m, (width, height), flags=cv2.INTER_LINEAR, borderMode=cv2.BORDER_CONSTANT,
                          borderValue=(0, 0, 0, 0))
    # The exact sample: each output pixel centre mapped back into the input.
    inverse = np.linalg.inv(np.vstack([m, [0, 0, 1]]))
    ys, xs = np.mgrid[0:height, 0:width]
    sx = inverse[0, 0] * xs + inverse[0, 1] * ys + inverse[0, 2]
    sy = inverse[1, 0] * xs + inverse[1, 1] * ys + inverse[1, 2]
    x0, y0 = np.floor(sx).astype(int), np.floor(sy).astype(int)
    inside = (x0 >= 0) & (y0 >= 0) & (x0 + 1 < w) & (y0 + 1 < h)
    fx, fy = (sx - x0)[inside][:, None], (sy - y0)[inside][:, None]
    x0, y0 = x0[inside], y0[inside]
    src = bgra[:, :, :3].astype(float)
    exact = ((1 - fy) * ((1 - fx) * src[y0, x0] + fx * src[y0, x0 + 1])
             + fy * ((1 - fx) * src[y0 + 1, x0] + fx * src[y0 + 1, x0 + 1]))
    if inside.sum() < width * height // 3:
        failures.append("%dx%d --rotate 30 --scale 0.8: only %d inside pixels" % (w, h, inside.sum()))
        continue
    off = float(np.abs(got[:, :, :3][inside].astype(float) - exact).max())
    cv = int(np.abs(got[:, :, :3].astype(int) - want[:, :, :3].astype(int))[inside].max())
    print("%dx%d --rotate 30 --scale 0.8 bilinear: %.2f levels off exact, %d off OpenCV, over %d pixels"
          % (w, h, off, cv, inside.sum()))
    if off > 1.0:
        failures.append("%dx%d --rotate 30 --scale 0.8 bilinear: %.2f levels off exact" % (w, h, off))
    if cv > 6:
        failures.append("%dx%d --rotate 30 --scale 0.8 bilinear: %d levels off OpenCV" % (w, h, cv))

for f in failures:
    print("FAIL:", f)
if not failures:
    print("transform exact: all checks passed")
sys.exit(1 if failures else 0)
