"""Inputs and checks of test-refine-edge.sh: a generated red disc with a soft
rim on a green ground, a hard mask of the disc (a little too small, with an
isolated dot and a notch), and the smoothing and curve stages written out
from their definitions (standard library only)."""

import math, os, sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import tool_png

W, H = 72, 56
BG = (20, 170, 60)
DISC = (220, 30, 30)

def share(x, y):
    d = math.hypot(x + 0.5 - W / 2, y + 0.5 - H / 2)
    return min(1.0, max(0.0, (22.0 - d) / 4.0))

def pixel(x, y):
    s = share(x, y)
    return tuple(int(round(s * d + (1 - s) * b)) for d, b in zip(DISC, BG))

def mask_value(x, y):
    if (x, y) == (5, 5):
        return 255  # an isolated dot
    if abs(y - H // 2) <= 1 and x < W // 2 - 14:
        return 0    # a notch into the left side
    return 255 if math.hypot(x + 0.5 - W / 2, y + 0.5 - H / 2) < 19 else 0

def write_inputs(image, mask, plus):
    tool_png.write(image, W, H, 2, lambda y: bytes(c for x in range(W) for c in pixel(x, y)))
    tool_png.write(mask, W, H, 0, lambda y: bytes(mask_value(x, y) for x in range(W)))
    tool_png.write(plus, W, H, 0, lambda y: bytes(255 if W - 20 <= x < W - 8 and 20 <= y < 36 else 0
                                                  for x in range(W)))

def gray(path):
    w, h, c, rows = tool_png.read(path)
    assert (w, h, c) == (W, H, 0), (w, h, c)
    return [[p[0] for p in row] for row in rows]

def passes(smooth):
    R = (smooth + 1) // 2
    c1 = min(R, 8); c2 = c3 = 0; r = R - c1
    if r > 0:
        c2 = min(r // 2, 8)
        if r > 2 * c2:
            c3 = (r - 2 * c2) // 3
    rest = R - c1 - 2 * c2 - 3 * c3
    c1 += rest == 1; c2 += rest == 2
    return [1] * c1 + [2] * c2 + [3] * c3

def smoothed(a, smooth):
    for l in passes(smooth):
        n = 2 * l + 1; m = (n * n - 1) // 2
        out = [[0] * W for _ in range(H)]
        for y in range(H):
            for x in range(W):
                win = sorted(a[min(H - 1, max(0, y + dy))][min(W - 1, max(0, x + dx))]
                             for dy in range(-l, l + 1) for dx in range(-l, l + 1))
                out[y][x] = sum(win[m - l:m + l + 1]) // n
        a = out
    return a

def curve(v, s, c):
    lo, hi, k = 2.55, 252.45, (1 / (1 - abs(s)) if abs(s) < 1 else 0)
    if s > 0 and v > lo:
        v = lo + (v - lo) * k if s < 1 else 255
    elif s < 0 and v < hi:
        v = hi - (hi - v) * k if s > -1 else 0
    v = min(255.0, max(0.0, v))
    if c > 0:
        x = v / 255; e = (5 * c) ** 2 + 1
        y = (2 * x) ** e * 0.52 - 0.02 if x <= 0.5 else 1 - ((2 * (1 - x)) ** e * 0.52 - 0.02)
        v = y * 255
    return min(255, max(0, math.floor(v + 0.5)))

def compare(got, want, tolerance, what):
    bad = [(x, y, got[y][x], want[y][x]) for y in range(H) for x in range(W)
           if abs(got[y][x] - want[y][x]) > tolerance]
    if bad:
        print("%s: %d samples differ, first %s" % (what, len(bad), bad[:5]))
        sys.exit(1)

def main():
    mode = sys.argv[1]
    if mode == "inputs":
        write_inputs(*sys.argv[2:5])
        return
    if mode == "foreground":
        # The alpha is the refined mask; fully transparent and fully opaque
        # pixels keep the image's colours, the others are desaturated.
        w, h, c, fg = tool_png.read(sys.argv[2])
        mask = gray(sys.argv[3])
        assert (w, h, c) == (W, H, 6), (w, h, c)
        soft = 0
        for y in range(H):
            for x in range(W):
                r, g, b, a = fg[y][x]
                if a != mask[y][x]:
                    print("foreground: alpha %d, mask %d at (%d, %d)" % (a, mask[y][x], x, y)); sys.exit(1)
                if a in (0, 255) and (r, g, b) != pixel(x, y):
                    print("foreground: (%d, %d) changed" % (x, y)); sys.exit(1)
                if 0 < a < 255:
                    soft += 1
                    if max(r, g, b) - min(r, g, b) > max(pixel(x, y)) - min(pixel(x, y)) + 2:
                        print("foreground: (%d, %d) more saturated" % (x, y)); sys.exit(1)
        if soft == 0:
            print("foreground: no partly transparent pixel"); sys.exit(1)
        return
    got = gray(sys.argv[2])
    src = gray(sys.argv[3])
    if mode == "same":
        compare(got, src, 0, "unchanged mask")
    elif mode == "smooth":
        compare(got, smoothed(src, int(sys.argv[4])), 0, "smoothed mask")
    elif mode == "curve":
        s, c = int(sys.argv[4]) / 100, int(sys.argv[5]) / 100
        # Single precision may round the other way at a half.
        compare(got, [[curve(v, s, c) for v in row] for row in src], 1, "curve")
    elif mode == "edge":
        # Beyond the band (radius + 2 from every edge of the mask) nothing
        # changes; the disc's centre and the far ground keep their values.
        r = int(sys.argv[4]) + 2
        edges = [(x, y) for y in range(H) for x in range(W)
                 if any(0 <= x + dx < W and 0 <= y + dy < H and src[y + dy][x + dx] != src[y][x]
                        for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1)))]
        for y in range(H):
            for x in range(W):
                if all(max(abs(x - ex), abs(y - ey)) > r for ex, ey in edges) and got[y][x] != src[y][x]:
                    print("edge: (%d, %d) outside the band changed %d -> %d" % (x, y, src[y][x], got[y][x]))
                    sys.exit(1)
        if got[H // 2][W // 2] != 255 or got[0][W - 1] != 0:
            print("edge: centre %d, corner %d" % (got[H // 2][W // 2], got[0][W - 1]))
            sys.exit(1)
        # The rim's colours fill the notch back in: a soft edge appears.
        if not any(0 < got[y][x] < 255 for y in range(H) for x in range(W)):
            print("edge: no partly transparent pixel")
            sys.exit(1)

if __name__ == "__main__":
    main()
