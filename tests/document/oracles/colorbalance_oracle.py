# Color Balance in numpy single precision, as the adjustment defines it.
# stdin: one job per line:
#   model preserve s0..s8 max n v...   (model rgb, cmyk or lab; the nine
#   shifts in record order; max 255, 65535 or 1; n pixels of 3 or 4 samples
#   given as float bit patterns)
# stdout: n lines of output samples (bit patterns), then "end".
import ctypes
import sys
import numpy as np

f = np.float32
_libm = ctypes.CDLL("libm.so.6")
_libm.cosf.restype = ctypes.c_float
_libm.cosf.argtypes = [ctypes.c_float]


def fb(s):
    return np.array([int(s)], dtype=np.uint32).view(np.float32)[0]


def bits(x):
    return str(int(np.array([x], dtype=np.float32).view(np.uint32)[0]))


def parabolic(p, x):
    if p >= 0:
        c = f(f(1) - f(f(4) * x)) if x <= f(0.25) else f(f(x - f(0.25)) / f(0.75))
    else:
        c = f(f(2) * abs(f(x - f(0.5))))
    return f(f(1) - f(c * c))


def cosine(a, t):
    pos = bool(a >= 0)
    T = f(0.1) if pos else f(0.6)
    D = f(0.9) if pos else f(0.39999998)
    d = f(f(1) - f(t / T)) if t <= T else f(f(t - T) / D)
    arg = f(np.float64(d) * (np.pi / 2.0))
    return f(f(0.125) * f(_libm.cosf(float(arg))))


def smooth(u):
    return f(f(f(f(f(-2) * u) * u) * u) + f(f(f(3) * u) * u))


E, LO, HI, SE, HE = f(0.15), f(0.25), f(0.75), f(0.4), f(0.6)


def w_shadow(L):
    if L >= SE:
        return f(0)
    if L <= f(SE - E):
        return f(1)
    return smooth(f(f(SE - L) / E))


def w_mid(L):
    if L <= LO or L >= HI:
        return f(0)
    if L > f(HI - E):
        return smooth(f(f(HI - L) / E))
    if L >= f(LO + E):
        return f(1)
    return smooth(f(f(L - LO) / E))


def w_high(L):
    if L <= HE:
        return f(0)
    if L >= f(HE + E):
        return f(1)
    return smooth(f(f(L - HE) / E))


def curves(S, M, H, pres):
    out = []
    top = 0
    for i in (1, 2):
        if M[i] > M[top]:
            top = i
    for c in range(3):
        if not pres:
            lo = f(f(-0.4) * S[c]) if S[c] < 0 else f(0)
            hi = f(1) if H[c] < 0 else f(f(H[c] * f(-0.4)) + f(1))
            a = f(f(f(M[c] + M[c]) + S[c]) + H[c])
        else:
            lo = f(f(S[c] - max(S)) * f(-0.4))
            hi = f(f(f(H[c] - min(H)) * f(-0.4)) + f(1))
            a = f(max(M) - min(M)) if c == top else f(f(M[c] + M[c]) - f(min(M) + max(M)))
        if hi < lo:
            lo = hi
        out.append((lo, hi, a))
    return out


def transfer(k, pres, x):
    lo, hi, a = k
    if x <= lo:
        return f(0)
    if x >= hi:
        return f(1)
    t = f(f(x - lo) / f(hi - lo))
    if not pres:
        return f(f(f(cosine(a, t) * a) + f(t - x)) + x)
    return f(f(f(parabolic(a, t) * f(0.125)) * a) + t)


def out_sample(y, m):
    if m == f(1):
        return f(0) if not y > 0 else (f(1) if y > 1 else y)
    if y > 1:
        return m
    if y < 0:
        return f(0)
    return f(int(f(f(y * m) + f(0.5))))


def push(p, w, v):
    return f(p * f(w * f(parabolic(p, v) * f(0.25))))


for line in sys.stdin:
    t = line.split()
    if not t:
        continue
    model, pres = t[0], t[1] == "1"
    sh = [f(f(int(v)) / f(100)) for v in t[2:11]]
    m = fb(t[11])
    n = int(t[12])
    vals = [fb(v) for v in t[13:]]
    per = 4 if model == "cmyk" else 3
    if model == "lab":
        S, M, H = [f(0), sh[1], sh[2]], [f(0), sh[4], sh[5]], [f(0), sh[7], sh[8]]
    else:
        S, M, H = sh[0:3], sh[3:6], sh[6:9]
    ks = curves(S, M, H, pres)
    res = []
    for p in range(n):
        s = vals[p * per:(p + 1) * per]
        x = [f(v / m) if m != f(1) else v for v in s]
        if model == "rgb":
            o = [out_sample(transfer(ks[c], pres, x[c]), m) for c in range(3)]
        elif model == "cmyk":
            o = []
            for c in range(3):
                y = out_sample(transfer(ks[c], pres, f(f(1) - x[c])), m)
                o.append(f(m - y) if m != f(1) else f(f(1) - y))
            o.append(s[3])
        else:
            L, A, B = x
            ws, wm, wh = w_shadow(L), w_mid(L), w_high(L)
            a2 = f(f(f(f(f(0) + push(M[1], wm, A)) + push(S[1], ws, A)) + push(H[1], wh, A)) + A)
            b2 = f(f(f(f(f(0) + push(M[2], wm, B)) + push(S[2], ws, B)) + push(H[2], wh, B)) + B)
            o = [out_sample(L, m), out_sample(a2, m), out_sample(b2, m)]
        res.append(" ".join(bits(v) for v in o))
    print("\n".join(res))
    print("end")
