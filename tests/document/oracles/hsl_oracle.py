# The Hue/Saturation HSL conversions in numpy single precision.
# stdin lines: "rgb2hsl r g b" or "hsl2rgb h s l" (float bit patterns);
# stdout: the three results as bit patterns, one line each.
import sys
import numpy as np

f = np.float32


def fb(s):
    return np.array([int(s)], dtype=np.uint32).view(np.float32)[0]


def bits(x):
    return str(int(np.array([x], dtype=np.float32).view(np.uint32)[0]))


def near(a, b):
    return abs(f(a - b)) <= f(1e-4)


def rgb2hsl(R, G, B):
    mn, mx = min(R, G, B), max(R, G, B)
    L = f(f(f(10) * f(mn + mx)) / f(51))
    H = S = f(0)
    d = f(mx - mn)
    if not d > 0:
        return H, S, L
    S = f(f(f(100) * d) / f(mn + mx)) if L < 50 else f(f(f(100) * d) / f(f(f(510) - mn) - mx))
    r = f(f(f(f(mx - R) * f(60)) / d) + f(180))
    g = f(f(f(f(mx - G) * f(60)) / d) + f(180))
    b = f(f(f(f(mx - B) * f(60)) / d) + f(180))
    if near(R, mx) or near(G, mx):
        H = f(f(f(120) + r) - b) if near(G, mx) else f(b - g)
    if near(B, mx):
        H = f(f(g + f(240)) - r)
    if H < 0:
        H = f(H + f(360))
    if H > 360:
        H = f(H - f(360))
    return H, S, L


def channel(m1, m2, h):
    if h < 0:
        h = f(h + f(360))
    if h > 360:
        h = f(h - f(360))
    if h < 60:
        v = f(m1 + f(f(f(m2 - m1) * h) / f(60)))
    elif h < 180:
        v = m2
    elif h < 240:
        v = f(m1 + f(f(f(m2 - m1) * f(f(240) - h)) / f(60)))
    else:
        v = m1
    return f(v * f(0.0255))


def hsl2rgb(H, S, L):
    if S == 0:
        v = f(f(L * f(255)) / f(100))
        return v, v, v
    m2 = f(f(f(f(100) * L) + f(f(100) * S)) - f(S * L)) if L >= 50 else f(f(S + f(100)) * L)
    m1 = f(f(f(200) * L) - m2)
    return channel(m1, m2, f(H + f(120))), channel(m1, m2, H), channel(m1, m2, f(H - f(120)))


for line in sys.stdin:
    t = line.split()
    if not t:
        continue
    a, b, c = fb(t[1]), fb(t[2]), fb(t[3])
    out = rgb2hsl(a, b, c) if t[0] == "rgb2hsl" else hsl2rgb(a, b, c)
    print(" ".join(bits(v) for v in out))
