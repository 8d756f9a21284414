"""Inputs and checks of test-chroma-key.sh: a generated green screen and the
chroma-key alpha computed from the formulas (sRGB to CIE Lab D50 written out
here, standard library only)."""

import math, os, sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import tool_png

W, H = 128, 96
BG = (0, 177, 64)
DISC = (220, 30, 30)

def share(x, y):
    d = math.hypot(x + 0.5 - W / 2, y + 0.5 - H / 2)
    return min(1.0, max(0.0, (34.0 - d) / 5.0))

def pixel(x, y):
    s = share(x, y)
    return tuple(int(round(s * d + (1 - s) * b)) for d, b in zip(DISC, BG))

def write_screen(path):
    tool_png.write(path, W, H, 2, lambda y: bytes(c for x in range(W) for c in pixel(x, y)))

def lab_codes(rgb):
    # sRGB -> linear -> XYZ (D50, Bradford-adapted sRGB matrix) -> Lab, as
    # 16-bit codes: L x 655.35, (a + 128) x 257.
    lin = [((c / 255) / 12.92) if c / 255 <= 0.04045 else (((c / 255) + 0.055) / 1.055) ** 2.4 for c in rgb]
    m = ((0.4360747, 0.3850649, 0.1430804), (0.2225045, 0.7168786, 0.0606169), (0.0139322, 0.0971045, 0.7141733))
    X, Y, Z = (sum(m[i][j] * lin[j] for j in range(3)) for i in range(3))
    white = (0.9642, 1.0, 0.8249)
    def f(t):
        return t ** (1 / 3) if t > (6 / 29) ** 3 else t / (3 * (6 / 29) ** 2) + 4 / 29
    fx, fy, fz = f(X / white[0]), f(Y / white[1]), f(Z / white[2])
    L, a, b = 116 * fy - 16, 500 * (fx - fy), 200 * (fy - fz)
    return L * 655.35, (a + 128) * 257, (b + 128) * 257

def expected_alpha(rgb, keys, threshold, transition, luma):
    p = lab_codes(rgb)
    best = None
    for k in keys:
        q = lab_codes(k)
        d = (p[1] - q[1]) ** 2 + (p[2] - q[2]) ** 2
        if luma:
            d = 0.8 * ((p[0] - q[0]) ** 2 / 6.5025 + d)
        best = d if best is None else min(best, d)
    thr, tra = threshold / 100 * 16383.75, transition / 100 * 16383.75
    return min(1.0, max(0.0, (math.sqrt(best) - thr) / (tra - thr))) * 255

def check(mask_path, threshold, transition, luma, keys):
    w, h, ctype, rows = tool_png.read(mask_path)
    assert (w, h, ctype) == (W, H, 0), (w, h, ctype)
    worst, total, ramp = 0.0, 0.0, 0
    for y in range(H):
        for x in range(W):
            got = rows[y][x][0]
            want = expected_alpha(pixel(x, y), keys, threshold, transition, luma)
            worst = max(worst, abs(got - want))
            total += abs(got - want)
            ramp += 0 < got < 255
    mean = total / (W * H)
    if worst > 3 or mean > 0.1 or rows[0][0][0] != 0 or rows[H // 2][W // 2][0] != 255 or ramp < 50:
        print("mask differs: worst %.1f, mean %.3f, ramp %d" % (worst, mean, ramp))
        return 1
    return 0

def check_foreground(fg_path, mask_path):
    w, h, ctype, rows = tool_png.read(fg_path)
    _, _, _, mask = tool_png.read(mask_path)
    assert ctype == 6 and (w, h) == (W, H)
    for y in range(H):
        for x in range(W):
            if rows[y][x][3] != mask[y][x][0]:
                print("alpha of the foreground differs from the mask at", x, y)
                return 1
            if mask[y][x][0] == 255 and tuple(rows[y][x][:3]) != pixel(x, y):
                print("an opaque pixel changed colour at", x, y)
                return 1
    return 0

def main(argv):
    if argv[1] == "screen":
        write_screen(argv[2])
        return 0
    if argv[1] == "mask":
        keys = [tuple(int(c) for c in k.split(",")) for k in argv[6:]]
        return check(argv[2], int(argv[3]), int(argv[4]), int(argv[5]), keys)
    if argv[1] == "foreground":
        return check_foreground(argv[2], argv[3])
    return 2

if __name__ == "__main__":
    sys.exit(main(sys.argv))
