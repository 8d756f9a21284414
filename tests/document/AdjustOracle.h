/*
 * Computes reference results for the adjustment tests in a separate Python process and measures
 * how far a float lies from its reference. Run turns the header and channels into text, feeds them
 * to a fresh interpreter running kScript, and decodes the printed lines back into sample vectors.
 * No state survives between calls, so each request must carry all its parameters in the header. A
 * failed run yields no channels, which ExpectOracle notices by comparing the channel counts before
 * it looks at samples. It then compares integers directly and passes floats to UlpDistance.
 */
#pragma once

// Independent evaluations of the colour adjustments' pixel formulas in
// float32 numpy (python3-numpy), with libm's expf and powf called through
// ctypes so that transcendental results are those of the C library the
// kernels use. Nothing here shares code with the kernels: the formulas are
// written a second time from their definitions, vectorised.
//
// The tests send one request per call: a header line
//   kind type key=value ...
// and one line of hexadecimal bytes per channel (little-endian samples of
// the type u8, u16, f32 or f64); the answer is one such line per channel.

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace AdjustOracle {

// The text is Python, so its indentation is part of the program. The header is split at
// whitespace, so a value can't contain spaces; the selective request passes its 36 numbers joined
// by commas. An unknown kind leaves out unset and ends the script with an error. Constants are
// wrapped in f32 to keep the arithmetic in single precision. cmax and cmin spell out the C
// conditional because operand order decides what a NaN does: cmax(NaN, 1) is NaN, cmax(1, NaN) is
// 1. np.where evaluates both branches, so divisions by zero occur in pixels that are then
// discarded, and seterr silences their warnings.
inline const char* const kScript = R"PY(
import sys, ctypes
import numpy as np
np.seterr(all='ignore')
f32 = np.float32
libm = ctypes.CDLL('libm.so.6')
libm.powf.argtypes = [ctypes.c_float, ctypes.c_float]; libm.powf.restype = ctypes.c_float
libm.expf.argtypes = [ctypes.c_float]; libm.expf.restype = ctypes.c_float
_pow = np.frompyfunc(lambda a, b: libm.powf(float(a), float(b)), 2, 1)
def powf(a, b):
    a = np.asarray(a, dtype=f32); b = np.asarray(b, dtype=f32)
    return np.array(_pow(a, b), dtype=np.float64).astype(f32)
def expf(a): return f32(libm.expf(float(a)))

def cmax(a, b): return np.where(a < b, b, a)       # (a < b) ? b : a
def cmin(a, b): return np.where(b < a, b, a)       # (b < a) ? b : a
def clampnan0(v, hi):                              # NaN and below 0 give 0
    return np.where(v > 0, np.where(v < hi, v, f32(hi)), f32(0)).astype(f32)
def clampkeep(v, lo, hi):                          # NaN stays
    return np.where(v < lo, f32(lo), np.where(f32(hi) < v, f32(hi), v)).astype(f32)
def trunc_sat(v):                                  # to int64, NaN gives 0
    v = np.asarray(v, dtype=np.float64)
    v = np.where(np.isnan(v), 0.0, np.clip(v, -2147483648.0, 2147483648.0))
    return np.trunc(v).astype(np.int64)

def hue_weight(h, c1, c2):
    c1 = f32(c1); c2 = f32(c2)
    w = np.full(h.shape, c1, dtype=f32)
    q = h / f32(0.165); u = q * q
    s0 = (h >= 0) & (h < f32(0.165)); w = np.where(s0, c1 * (f32(1) - u), w)
    u = (h - f32(0.165)) / f32(0.135)
    s1 = (h >= f32(0.165)) & (h < f32(0.3)); w = np.where(s1, u * c2, w)
    s2 = (h >= f32(0.3)) & (h < f32(0.5)); w = np.where(s2, c2, w)
    u = (h - f32(0.5)) / f32(0.17000002)
    s3 = (h >= f32(0.5)) & (h < f32(0.67)); w = np.where(s3, c2 * (f32(1) - u) + u, w)
    u = (h - f32(0.67)) / f32(0.18); u2 = f32(3) * u * u - f32(2) * u * u * u
    s4 = (h >= f32(0.67)) & (h < f32(0.85)); w = np.where(s4, u2 * c1 + (f32(1) - u2), w)
    return w.astype(f32)

def vibrance(ch, p):
    R, G, B = ch
    v = f32(float(p['vibrance']) / 100.0); s = f32(float(p['saturation']) / 100.0)
    k = f32(1) - np.sqrt(np.abs(f32(1) - v)); a = np.sqrt(np.abs(v)); aS = np.abs(s); s2 = s * s
    M = cmax(cmax(R, G), B); m = cmin(cmin(R, G), B); D = M - m
    H = np.zeros(R.shape, f32)
    nz = D != 0
    cR = nz & (M == R); cG = nz & ~cR & (M == G); cB = nz & ~cR & ~cG & (M == B)
    hR = (G - B) / D; hR = np.where(G < B, hR + f32(6), hR)
    H = np.where(cR, hR, H); H = np.where(cG, (B - R) / D + f32(2), H); H = np.where(cB, (R - G) / D + f32(4), H)
    H = H.astype(f32)
    S = np.where(M == 0, f32(0), f32(1) - m / M).astype(f32); V = M
    if v >= 0:
        d = cmin(np.abs(H - f32(1)), np.abs(H - f32(7))); d3 = d / f32(3)
        cur = d3 * (f32(1) - powf(f32(1) - S, 2.5)) + (f32(1) - d3) * (f32(1) - powf(f32(1) - S, 1.5))
        S1 = (f32(1) - k) * S + k * cur
    else:
        e = powf(S - f32(2) * S * S + S * S * S, 0.5)
        S1 = (f32(1) - a) * S + f32(0.5) * a * ((f32(1) - a) * (S + e * S) + a * (f32(3) * S * S - f32(2) * S * S * S))
    S1 = S1.astype(f32)
    h = H / f32(6)
    if s >= 0:
        c1 = f32(0.4) - f32(0.09) * s2; c2 = f32(0.12) - f32(0.04) * s2
        w = hue_weight(h, c1, c2)
        P = powf(S1 - f32(2) * S1 * S1 + S1 * S1 * S1, 1.2)
        A = (f32(1) - s) * S1 + s * (S1 + P)
        L = clampkeep(S1 + f32(2.5) * s * S1 * S1, 0, 1)
        S2 = w * A + (f32(1) - w) * L
    else:
        Sc = clampkeep(S1, 0, f32(0.995)); g = Sc - f32(2) * Sc * Sc + Sc * Sc * Sc
        if np.abs(s + f32(1)) > f32(0.000001): n = Sc - Sc * powf(g, f32(1) - aS)
        else: n = np.zeros(Sc.shape, f32)
        r = powf(g, f32(1) - f32(0.9) * aS)
        c1 = f32(0.4) * (f32(1) - s2); c2 = f32(0.1) * (f32(1) - s2)
        w = powf(hue_weight(h, c1, c2), f32(0.99) * Sc + f32(0.01))
        S2 = n * w + (f32(1) - np.sqrt(aS)) * (Sc + r * Sc) * (f32(1) - w)
    S3 = clampkeep(S2.astype(f32), 0, 1)
    Hp = np.where(H < 6, H, f32(0)).astype(f32)
    i = np.where((Hp >= 0) & (Hp < 6), np.trunc(np.nan_to_num(Hp)), 0).astype(np.int64)
    f = Hp - i.astype(f32)
    pp = (f32(1) - S3) * V; q = (f32(1) - S3 * f) * V; t = (f32(1) - S3 * (f32(1) - f)) * V
    sel = [(V, t, pp), (q, V, pp), (pp, V, t), (pp, q, V), (t, pp, V), (V, pp, q)]
    out = [np.empty(R.shape, f32) for _ in range(3)]
    for c in range(3):
        o = sel[5][c]
        for j in range(4, -1, -1): o = np.where(i == j, sel[j][c], o)
        out[c] = np.where(S3 == 0, V, o).astype(f32)
    return out

def blackwhite(ch, p, full, integer):
    mix = [f32(p['m%d' % j]) for j in range(6)]
    table = [mix[0], mix[5], mix[1], mix[3], mix[2], mix[4], mix[0]]
    th = f32(p['hue']); ts = f32(p['sat']); tint = abs(float(ts)) > 0.000001
    if integer:
        Ri, Gi, Bi = [c.astype(np.int64) for c in ch]
        Mi = np.maximum(np.maximum(Ri, Gi), Bi); mi = np.minimum(np.minimum(Ri, Gi), Bi)
        M = Mi.astype(f32); m = mi.astype(f32); D = (Mi - mi).astype(f32); chrom = (Mi - mi) >= 1
        R, G, B = [c.astype(f32) for c in ch]
    else:
        R, G, B = ch
        M = cmax(cmax(R, G), B); m = cmin(cmin(R, G), B); D = M - m; chrom = D > 0
    rc = (M - R) / D + f32(3); gc = (M - G) / D + f32(3); bc = (M - B) / D + f32(3)
    H = np.where(R == M, bc - gc, np.where(G == M, (rc + f32(2)) - bc, (gc + f32(4)) - rc)).astype(f32)
    H = np.where(H < 0, H + f32(6), H).astype(f32); H = np.where(H >= 6, H - f32(6), H).astype(f32)
    H = np.where(chrom, H, f32(0)).astype(f32)
    ok = (H >= 0) & (H < 6)
    i = np.where(ok, np.trunc(np.nan_to_num(H)), 0).astype(np.int64)
    f = np.where(ok, H - i.astype(f32), f32(0)).astype(f32)
    T = np.array(table, dtype=f32)
    a0 = T[i] * D + m; a1 = T[i + 1] * D + m
    gray = (a0 + (a1 - a0) * f).astype(f32)
    def store(v):
        if not integer: return clampnan0(v, 1)
        r = np.where(v < 0, v - f32(0.5), v + f32(0.5)).astype(f32)
        return np.clip(trunc_sat(np.where(np.isnan(r), f32(0), r)), 0, int(full))
    if not tint:
        o = store(gray); return [o, o, o]
    L = gray if not integer else (gray / f32(full)).astype(f32)
    m2 = np.where(L < f32(0.5), L * (f32(1) + ts), L + ts - ts * L).astype(f32); m1 = f32(2) * L - m2
    outs = []
    for hh in (th + f32(1) / f32(3), th, th - f32(1) / f32(3)):
        hh = f32(hh)
        if hh < 0: hh = f32(hh + f32(1))
        if hh > 1: hh = f32(hh - f32(1))
        if hh < f32(1) / f32(6): v = m1 + (m2 - m1) * f32(6) * hh
        elif hh < f32(0.5): v = m2
        elif hh < f32(2) / f32(3): v = m1 + (m2 - m1) * (f32(4) - f32(6) * hh)
        else: v = m1
        v = clampnan0(np.asarray(v, f32), 1)
        outs.append(store((v * f32(full)).astype(f32)) if integer else v)
    return outs

def exposure(ch, p, full, kind):
    e = f32(p['exposition']); off = f32(p['offset']); gam = f32(p['gamma'])
    o = np.abs(off); M = f32(full)
    m = expf(f32(0.31) * e); two = f32(2) * o
    A = (two * f32(1.033) + (f32(1) - two) * f32(1.16)) * np.sqrt(o)
    Bc = o * f32(0.5) * f32(1.136)
    K = (f32(1) - Bc) * powf(two, f32(0.33333334))[()] * f32(1.2)
    D = ((Bc + K) - A) * f32(2) / K + f32(-1); E = (f32(1) - D) / (K + K)
    ig = f32(1) / gam
    outs = []
    for s in ch:
        if kind == 'f64': x = ((s.astype(np.float64) / float(M)) * float(m)).astype(f32)
        else: x = (s.astype(f32) / M) * m
        x = x.astype(f32)
        if off > 0: y = np.where(x < K, (D * x + (E * x) * x) + A, x + Bc)
        else:
            q = D * D + (E * f32(-4)) * (A - x)
            inv = np.where(q < 0, f32(0), (np.sqrt(q) - D) / (E + E))
            y = np.where(x <= A, f32(0), np.where(x < K + Bc, inv, x - Bc))
        z = powf(clampnan0(y.astype(f32), 1), ig)
        r = clampnan0((clampnan0(z, 1) * M).astype(f32), M)
        if kind in ('u8', 'u16'): r = trunc_sat(r)
        elif kind == 'f64': r = r.astype(np.float64)
        outs.append(r)
    return outs

def sc_weights(R, G, B, S, integer):
    if integer:
        r, g, b = [x.astype(np.int64) for x in (R, G, B)]; s = int(S)
        hi = np.maximum(np.maximum(r, g), b); lo = np.minimum(np.minimum(r, g), b)
        nums = [np.maximum(g, b) + s - r, s - np.minimum(r, g) + b, np.maximum(r, b) + s - g,
                s - np.minimum(g, b) + r, np.maximum(r, g) + s - b, s - np.minimum(r, b) + g,
                2 * (s - lo), np.abs(s - hi) + np.abs(s - lo), 2 * hi]
        nums = [n.astype(f32) for n in nums]
    else:
        S = f32(S); hi = cmax(cmax(R, G), B); lo = cmin(cmin(R, G), B)
        nums = [cmax(G, B) + S - R, S - cmin(R, G) + B, cmax(R, B) + S - G, S - cmin(G, B) + R,
                cmax(R, G) + S - B, S - cmin(R, B) + G, f32(2) * (S - lo), np.abs(S - hi) + np.abs(S - lo), f32(2) * hi]
    out = []
    for n in nums:
        w = (n / f32(S)).astype(f32)
        out.append(np.where(np.isnan(w), f32(1), np.clip(w, f32(0), f32(1))).astype(f32))
    return out

def sc_range(xs, w, a, S, integer, relative):
    K = a[3]; Sf = f32(S)
    res = []
    for c, x in enumerate(xs):
        ac = a[c]
        if integer:
            Si = int(S)
            A = trunc_sat((f32(1) - w) * Sf)
            xi = trunc_sat(x)
            t = np.clip(trunc_sat(x * w), 0, Si)
            xr = x / Sf
            Dp = np.clip(trunc_sat(x + ((f32(1) - xr) * (xi - t).astype(f32)) / xr), 0, Si)
            D0 = trunc_sat((1.0 - w.astype(np.float64)) * float(Sf))
            D = np.where(xr > 0, Dp, D0)
            if relative:
                mm = np.minimum(A, D - xi)
                p = trunc_sat(x - mm.astype(f32) * ac)
                q = np.minimum(D - p, A)
                L = np.clip(np.maximum(p - q, t), 0, Si)
                v = trunc_sat(p.astype(f32) - q.astype(f32) * K)
                r = np.where(v < L, L, np.minimum(D, v))
            else:
                p = trunc_sat((-A).astype(f32) * ac + x)
                q = trunc_sat((ac + f32(1)) * A.astype(f32))
                v = trunc_sat(p.astype(f32) - q.astype(f32) * K)
                r = np.where(v < t, t, np.minimum(D, v))
            res.append((r - xi).astype(f32))
        else:
            A = f32(1) - w
            t = clampnan0(x * w, 1)
            D = np.where(x > 0, clampnan0(x + ((f32(1) - x) * (x - t)) / x, 1), f32(1) - w).astype(f32)
            if relative:
                mm = np.minimum(A, D - x); p = x - mm * ac; q = np.minimum(A, D - p)
                L = clampnan0(np.maximum(t, p - q), 1); v = p - q * K
                r = np.where(v < L, L, np.minimum(D, v))
            else:
                p = -A * ac + x; q = (ac + f32(1)) * A; v = p - q * K
                r = np.where(v < t, t, np.minimum(D, v))
            res.append((r - x).astype(f32))
    return res

def selective(ch, p, full, integer, cmyk):
    vals = np.array([float(x) for x in p['values'].split(',')], dtype=f32).reshape(9, 4)
    relative = p['relative'] == '1'
    S = f32(full)
    inp = [c.astype(f32) for c in ch]
    if cmyk:
        light = [x / S if integer else x for x in inp]
        light = [((f32(1) - light[3]) * light[c] + light[3]).astype(f32) for c in range(3)] + [light[3]]
        rgb = [((f32(1) - light[c]) * S).astype(f32) for c in range(3)]
        if integer: rgb = [trunc_sat(x).astype(f32) for x in rgb]
        w = sc_weights(rgb[0], rgb[1], rgb[2], S, integer)
        out = [(S - x).astype(f32) for x in inp]
    else:
        w = sc_weights(inp[0], inp[1], inp[2], S, integer)
        out = [x.copy() for x in inp]
    for k in range(9):
        a = [f32(x) for x in vals[k]]
        if all(x == 0 for x in a): continue
        act = (w[k] < 1) & (w[k] >= 0)
        src = out if cmyk else inp
        d = sc_range(src, w[k], a, S, integer, relative)
        out = [np.where(act, out[c] + d[c], out[c]).astype(f32) for c in range(len(out))]
    res = []
    for x in out:
        if cmyk:
            if integer: res.append(np.where(x < 0, int(S), np.where(x > S, 0, int(S) - trunc_sat(x))))
            else: res.append(clampnan0((f32(1) - x).astype(f32), 1))
        else:
            if integer: res.append(np.where(x < 0, 0, np.where(x > S, int(S), trunc_sat(x))))
            else: res.append(clampnan0(x, 1))
    return res

dtypes = {'u8': np.uint8, 'u16': np.uint16, 'f32': np.float32, 'f64': np.float64}
fulls = {'u8': 255.0, 'u16': 65535.0, 'f32': 1.0, 'f64': 1.0}
lines = sys.stdin.read().split('\n')
head = lines[0].split()
kind, typ = head[0], head[1]
p = dict(kv.split('=', 1) for kv in head[2:])
dt = dtypes[typ]
ch = [np.frombuffer(bytes.fromhex(l), dtype=dt).copy() for l in lines[1:] if l.strip()]
integer = typ in ('u8', 'u16')
if kind == 'vibrance': out = vibrance(ch, p)
elif kind == 'blackwhite': out = blackwhite(ch, p, fulls[typ], integer)
elif kind == 'exposure': out = exposure(ch, p, fulls[typ], typ)
elif kind == 'selective': out = selective(ch, p, fulls[typ], integer, p.get('model') == 'cmyk')
for o in out:
    print(np.asarray(o).astype(dt).tobytes().hex())
)PY";

// Runs the oracle on the channels (all of one sample type T) and returns its
// channels; empty with a message in error when python fails.
template <class T>
std::vector<std::vector<T>> Run(const std::string& header, const std::vector<std::vector<T>>& channels,
                                std::string& error)
{
    // The newline ends the header, which the script takes as the first line of its input, so the
    // header itself must not contain one. Its type word must describe T: the script decodes and
    // encodes by that word alone, and Run can't detect a mismatch such as u8 with 16-bit samples.
    QByteArray input = QByteArray::fromStdString(header) + '\n';
    // Each channel becomes one line of its samples' bytes in memory order, two digits per byte. On
    // a little-endian machine the 16-bit sample 258 (0x0102) is sent as 0201. Hex keeps float bits
    // exact, NaN and -0 included, where decimal text could round them. The order of the lines
    // matters, since the script unpacks them by position, for instance as R, G, B. Blank lines are
    // skipped there, so a channel needs at least one sample.
    for (const auto& c : channels)
        input += QByteArray(reinterpret_cast<const char*>(c.data()), int(c.size() * sizeof(T))).toHex() + '\n';
    QProcess python;
    // The whole script travels as the single argument after -c, so no script file has to be found
    // at run time. The samples go through stdin instead, because the system limits the length of a
    // command line and a channel can be large.
    python.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QString::fromUtf8(kScript)});
    // A missing interpreter shows up here, after at most 30 seconds. It gets its own message
    // because a process that never ran has no error output to pass on.
    if (!python.waitForStarted(30000)) {
        error = "python3 did not start";
        return {};
    }
    python.write(input);
    // The script reads stdin up to its end before it computes anything, so the channel has to be
    // closed once the input is queued. Without this the script would keep waiting for more input
    // and the wait below would run into its timeout.
    python.closeWriteChannel();
    // The finish is tested first because the exit code means something only once the process has
    // ended. The limit is five minutes, as the script calls powf once per sample from Python,
    // which is slow on large planes. A Python exception gives a nonzero exit code, and its
    // traceback on stderr becomes the message; after a timeout the message may be empty. On
    // success error is left as the caller passed it.
    if (!python.waitForFinished(300000) || python.exitCode() != 0) {
        error = python.readAllStandardError().toStdString();
        return {};
    }
    std::vector<std::vector<T>> out;
    // Trimming the output first removes the newline after the last printed line, which would
    // otherwise split into an extra, empty channel. The lines keep the script's channel order, so
    // out[k] answers channels[k].
    for (const QByteArray& line : python.readAllStandardOutput().trimmed().split('\n')) {
        const QByteArray bytes = QByteArray::fromHex(line.trimmed());
        // The script converts its results back to the request's type before printing, so the bytes
        // divide evenly into samples of T: eight hex digits give four bytes, which is one float or
        // two 16-bit samples. They are copied with memcpy because the byte array has no alignment
        // promise for T and must not be read through a T pointer.
        std::vector<T> v(size_t(bytes.size()) / sizeof(T));
        std::memcpy(v.data(), bytes.constData(), v.size() * sizeof(T));
        out.push_back(std::move(v));
    }
    return out;
}

// Distance in units in the last place between two floats (0 for two NaNs,
// a large number when only one is NaN).
inline std::int64_t UlpDistance(float a, float b)
{
    // Only a NaN differs from itself. NaNs match whatever their sign or payload bits. A lone NaN
    // gets 2^40, more than any two other values can be apart, since even the two infinities are
    // less than 2^32 steps from each other.
    if (a != a || b != b)
        return (a != a && b != b) ? 0 : (std::int64_t(1) << 40);
    // Maps a float to an integer that grows by one from each representable value to the next, so
    // that subtracting two keys counts the steps between them. 1.0f has the key 1065353216 and the
    // next float above it 1065353217, a distance of 1.
    auto key = [](float f) {
        std::int32_t i;
        std::memcpy(&i, &f, 4);
        // Negative floats have the sign bit set, and their bits read as an integer rise as the
        // value falls, so they are mirrored below zero. -1.0f becomes -1065353216, and -0.0f
        // becomes 0 like +0.0f, so the two zeros count as equal.
        return i < 0 ? std::int64_t(-0x80000000LL) - std::int64_t(i) : std::int64_t(i);
    };
    // The keys are 64 bits wide because the distance between large values of opposite sign doesn't
    // fit in 32.
    const std::int64_t d = key(a) - key(b);
    return d < 0 ? -d : d;
}

} // namespace AdjustOracle
