# Photo Filter in numpy single precision (the transfer-curve powers in
# double from the widened single constants), as the adjustment defines it.
# stdin: one job per line:
#   path preserve coef isFilter filterColor r g b max n s0 s1 s2 [s3] ...
# (path: rgb, lab, cmykp; samples as float bit patterns, n pixels of 3 or 4
# samples). stdout: "FX FY FZ" then the n output pixels, as bit patterns.
import ctypes
import sys
import numpy as np

# The single-precision power of the C library: numpy's float32 power may
# take a vector path that rounds differently.
_libm = ctypes.CDLL("libm.so.6")
_libm.powf.restype = ctypes.c_float
_libm.powf.argtypes = [ctypes.c_float, ctypes.c_float]

f = np.float32
d64 = np.float64

NAMED = [
    ("lab", 67, 32, 120), ("lab", 71, 32, 120), ("lab", 76, 13, 76), ("lab", 45, 18, -123),
    ("lab", 48, 48, -122), ("lab", 61, -59, -119), ("rgb", 234, 26, 26), ("rgb", 243, 132, 23),
    ("rgb", 249, 227, 28), ("rgb", 25, 201, 25), ("rgb", 29, 203, 234), ("rgb", 29, 53, 234),
    ("rgb", 155, 29, 234), ("rgb", 227, 24, 227), ("rgb", 172, 122, 51), ("lab", 51, 115, 115),
    ("lab", 14, 32, -110), ("lab", 46, -107, 106), ("lab", 87, 3, 120), ("lab", 70, -47, -4),
]


def fb(s):
    return np.array([int(s)], dtype=np.uint32).view(np.float32)[0]


def bits(x):
    return str(int(np.array([x], dtype=np.float32).view(np.uint32)[0]))


def lin(v):
    if v > f(0.03928):
        return f(((d64(v) + d64(f(0.055))) / d64(f(1.055))) ** d64(f(2.4)))
    return f(v / f(12.92))


def delin(v):
    if v > f(0.00304):
        return f(d64(f(1.055)) * d64(v) ** (1.0 / d64(f(2.4))) - d64(f(0.055)))
    return f(f(12.92) * v)


def rgb2xyz(r, g, b, scale):
    R, G, B = lin(f(r / scale)), lin(f(g / scale)), lin(f(b / scale))
    return (f(f(f(41.24) * R + f(35.76) * G) + f(18.05) * B),
            f(f(f(21.26) * R + f(71.52) * G) + f(7.22) * B),
            f(f(f(1.93) * R + f(11.92) * G) + f(95.05) * B))


def xyz2rgb(X, Y, Z, scale):
    X, Y, Z = f(X / f(100)), f(Y / f(100)), f(Z / f(100))
    R = f(f(f(3.241) * X - f(1.5374) * Y) - f(0.4986) * Z)
    G = f(f(f(-0.9692) * X + f(1.876) * Y) + f(0.0416) * Z)
    B = f(f(f(0.0556) * X - f(0.204) * Y) + f(1.057) * Z)
    return f(delin(R) * scale), f(delin(G) * scale), f(delin(B) * scale)


def finv(t):
    t3 = f(f(t * t) * t)
    return t3 if t3 > f(0.008856) else f(f(t - f(0.13793103)) / f(7.787))


def lab2xyz(L, a, b):
    fy = f(f(L + f(16)) / f(116))
    fx = f(fy + f(a / f(500)))
    fz = f(fy - f(b / f(200)))
    return f(finv(fx) * f(100)), f(finv(fy) * f(100)), f(finv(fz) * f(100))


def ff(t):
    return f(_libm.powf(float(t), float(f(0.33333334)))) if t > f(0.008856) else f(f(f(7.787) * t) + f(0.13793103))


def xyz2lab(X, Y, Z):
    fx, fy, fz = ff(f(X / f(100))), ff(f(Y / f(100))), ff(f(Z / f(100)))
    return f(f(f(116) * fy) - f(16)), f(f(500) * f(fx - fy)), f(f(200) * f(fy - fz))


def clampto(v, m):
    return f(0) if not v > 0 else (m if v > m else v)


def factors(is_filter, index, r, g, b):
    if is_filter and 0 <= index < 20:
        kind, v0, v1, v2 = NAMED[index]
    else:
        kind, v0, v1, v2 = "rgb", r, g, b
    if kind == "lab":
        fy = f(f(f(v0) + f(16)) / f(116))
        x, y, z = finv(f(fy + f(f(v1) / f(500)))), finv(fy), finv(f(fy - f(f(v2) / f(200))))
    else:
        X, Y, Z = rgb2xyz(f(v0), f(v1), f(v2), f(255))
        x, y, z = f(X / f(95.05)), f(Y / f(100)), f(Z / f(108.9))
    return clampto(x, f(1)), clampto(y, f(1)), clampto(z, f(1))


def fit(cb, cr, y, m):
    g = f(f(y - f(f(0.34414) * cb)) - f(f(0.71414) * cr))
    if g < 0:
        s = f(y / f(f(f(0.34414) * cb) + f(f(0.71414) * cr)))
        cb, cr = f(cb * s), f(cr * s)
        g = f(f(y - f(f(0.34414) * cb)) - f(f(0.71414) * cr))
    if g > m:
        s = f(f(y - m) / f(f(f(0.34414) * cb) + f(f(0.71414) * cr)))
        cb, cr = f(cb * s), f(cr * s)
    if cb < f(y / f(-1.772)):
        s = f(-y / f(f(1.772) * cb)); cb, cr = f(cb * s), f(cr * s)
    if cb > f(f(m - y) / f(1.772)):
        s = f(f(m - y) / f(f(1.772) * cb)); cb, cr = f(cb * s), f(cr * s)
    if cr < f(y / f(-1.402)):
        s = f(-y / f(f(1.402) * cr)); cb, cr = f(cb * s), f(cr * s)
    if cr > f(f(m - y) / f(1.402)):
        s = f(f(m - y) / f(f(1.402) * cr)); cb, cr = f(cb * s), f(cr * s)
    return cb, cr


def luma(r, g, b):
    return f(f(f(f(0.299) * r) + f(f(0.587) * g)) + f(f(0.114) * b))


def preserve(r, g, b, y0, m):
    cb = f(f(f(f(-0.16874) * r) - f(f(0.33126) * g)) + f(f(0.5) * b))
    cr = f(f(f(f(0.5) * r) - f(f(0.41869) * g)) - f(f(0.08131) * b))
    cb, cr = fit(cb, cr, y0, m)
    return (f(y0 + f(f(1.402) * cr)), f(f(y0 - f(f(0.34414) * cb)) - f(f(0.71414) * cr)),
            f(y0 + f(f(1.772) * cb)))


def store(v, m):
    v = clampto(v, m)
    return f(v) if m == f(1) else f(int(v))


def filt(k, m, s0, s1, s2):
    X, Y, Z = rgb2xyz(s0, s1, s2, m)
    r, g, b = xyz2rgb(f(k[0] * X), f(k[1] * Y), f(k[2] * Z), m)
    return clampto(r, m), clampto(g, m), clampto(b, m)


for line in sys.stdin:
    t = line.split()
    if not t:
        continue
    path, pres, coef, isf, idx = t[0], t[1] == "1", int(t[2]), t[3] == "1", int(t[4])
    cr_, cg_, cb_ = int(t[5]), int(t[6]), int(t[7])
    m = fb(t[8])
    n = int(t[9])
    F = factors(isf, idx, cr_, cg_, cb_)
    d = f(f(coef) / f(100))
    k = [f(f(F[i] * d) + f(f(1) - d)) for i in range(3)]
    out = [" ".join(bits(v) for v in F)]
    per = 4 if path == "cmykp" else 3
    vals = [fb(x) for x in t[10:]]
    for p in range(n):
        s = vals[p * per:(p + 1) * per]
        if path == "rgb":
            r, g, b = filt(k, m, s[0], s[1], s[2])
            if pres:
                r, g, b = preserve(r, g, b, luma(s[0], s[1], s[2]), m)
            res = [store(r, m), store(g, m), store(b, m)]
        elif path == "cmykp":
            c0, c1, c2 = f(m - s[0]), f(m - s[1]), f(m - s[2])
            r, g, b = filt(k, m, c0, c1, c2)
            if pres:
                r, g, b = preserve(r, g, b, luma(c0, c1, c2), m)
            res = [store(f(m - clampto(r, m)), m), store(f(m - clampto(g, m)), m),
                   store(f(m - clampto(b, m)), m), store(s[3], m)]
        else:
            L = f(f(s[0] / m) * f(100))
            a = f(f(f(s[1] / m) * f(240)) - f(120))
            b = f(f(f(s[2] / m) * f(240)) - f(120))
            X, Y, Z = lab2xyz(L, a, b)
            L2, a2, b2 = xyz2lab(f(k[0] * X), f(k[1] * Y), f(k[2] * Z))
            if pres:
                L2 = L
            res = [store(f(f(L2 / f(100)) * m), m), store(f(f(f(a2 + f(120)) / f(240)) * m), m),
                   store(f(f(f(b2 + f(120)) / f(240)) * m), m)]
        out.append(" ".join(bits(v) for v in res))
    print("\n".join(out))
    print("end")
