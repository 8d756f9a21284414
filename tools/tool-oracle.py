"""Inputs and reference checks of the image tools' tests (standard library
only: PNG is read and written here with zlib).

    tool-oracle.py inputs DIR
        writes DIR/a.png, DIR/b.png (RGBA, 8-bit) and DIR/mask.png (grey,
        8-bit), 70 x 45 pixels: gradients and stripes with transparent,
        opaque and half-transparent areas, a mask from black to white.
    tool-oracle.py mix A B MASK OUT OPACITY DEPTH
        compares every pixel of OUT (mask-mix) with the mix of A and B
        through MASK computed in double precision; exit code 1 and the worst
        pixels when one is off by more than the depth's rounding allows.
    tool-oracle.py normal BACKDROP LAYER OUT OPACITY DEPTH
        the same for OUT of normal-blend: LAYER over BACKDROP in the Normal
        blend mode.
    tool-oracle.py sheet OUT
        checks an RGB sheet of blendsheet: its size, Pass Through showing
        the backdrop ramp, Normal the layer ramp where the layer is opaque,
        Multiply and Screen no lighter and no darker than both inputs.
"""

import math
import struct
import sys
import zlib

W, H = 70, 45


def write_png(path, width, height, channels, rows):
    colour_type = {1: 0, 4: 6}[channels]
    raw = b"".join(b"\x00" + bytes(row) for row in rows)

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", width, height, 8, colour_type, 0, 0, 0)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw))
                + chunk(b"IEND", b""))


def paeth(a, b, c):
    p = a + b - c
    pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
    if pa <= pb and pa <= pc:
        return a
    return b if pb <= pc else c


def read_png(path):
    """(width, height, channels, maximum, rows of samples) of a non-interlaced
    PNG of colour type 0, 2, 4 or 6 with 8 or 16 bits."""
    data = open(path, "rb").read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError(path + " is no PNG")
    pos, idat, header = 8, b"", None
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    width, height, depth, colour_type, _, _, interlace = header
    if interlace or depth not in (8, 16):
        raise ValueError(path + ": unsupported PNG layout")
    channels = {0: 1, 2: 3, 4: 2, 6: 4}[colour_type]
    bpp = channels * depth // 8
    stride = width * bpp
    raw = zlib.decompress(idat)
    rows, previous = [], bytearray(stride)
    for y in range(height):
        kind = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            left = line[i - bpp] if i >= bpp else 0
            up = previous[i]
            corner = previous[i - bpp] if i >= bpp else 0
            predictor = (0, left, up, (left + up) // 2, paeth(left, up, corner))[kind]
            line[i] = (line[i] + predictor) & 0xFF
        previous = line
        if depth == 8:
            rows.append(list(line))
        else:
            rows.append([line[i] << 8 | line[i + 1] for i in range(0, stride, 2)])
    return width, height, channels, (1 << depth) - 1, rows


def make_inputs(folder):
    a, b, m = [], [], []
    for y in range(H):
        ra, rb, rm = [], [], []
        for x in range(W):
            # A: colour gradients; transparent in the first columns, half
            # transparent in a band, opaque elsewhere.
            alpha_a = 0 if x < 6 else (128 if 20 <= y < 28 else 255)
            ra += [x * 255 // (W - 1), y * 255 // (H - 1), (x * 7 + y * 3) % 256, alpha_a]
            # B: stripes; its own transparent rows and an alpha ramp.
            alpha_b = 0 if y < 4 else (x * 255 // (W - 1) if y >= 36 else 255)
            rb += [255 if (x // 5) % 2 else 30, (y * 11) % 256, 200, alpha_b]
            # Mask: black, a ramp, then white.
            rm.append(0 if x < 10 else (255 if x >= 60 else (x - 10) * 255 // 50))
        a.append(ra)
        b.append(rb)
        m.append(rm)
    write_png(folder + "/a.png", W, H, 4, a)
    write_png(folder + "/b.png", W, H, 4, b)
    write_png(folder + "/mask.png", W, H, 1, m)


def check_rgba(out_path, depth, expect):
    """Compares every pixel of an RGBA output of W x H with expect(x, y,
    step), which lists (component, value, allowed error, label) for the
    pixel, values as fractions of full scale; 1 and the worst samples when
    one is off by more than allowed."""
    width, height, channels, maximum, out = read_png(out_path)
    expected_max = 255 if depth == "8" else 65535
    if (width, height, channels, maximum) != (W, H, 4, expected_max):
        print("output is %dx%d with %d channels of maximum %d" % (width, height, channels, maximum))
        return 1
    step = 1.0 / expected_max
    worst, bad = [], 0
    for y in range(H):
        for x in range(W):
            for component, want, allowed, what in expect(x, y, step):
                error = abs(out[y][4 * x + component] / maximum - want)
                if error > allowed:
                    bad += 1
                    worst.append((error, x, y, what))
    if bad:
        worst.sort(reverse=True)
        print("%d samples off; worst: %s" % (bad, worst[:5]))
        return 1
    return 0


def check_mix(a_path, b_path, mask_path, out_path, opacity, depth):
    _, _, _, _, a = read_png(a_path)
    _, _, _, _, b = read_png(b_path)
    _, _, _, _, m = read_png(mask_path)
    # Rounding of the kernels: a step of the output type, plus the 16-bit
    # fixed point of the colour mix (a few 1/65535 steps, more where the
    # mixed alpha is small and the division magnifies them). In 8 bits the
    # mask factor and the weights are truncated before the division, which
    # can add half a step more.
    colour_steps = 2.0 if depth == "8" else 1.01

    def expect(x, y, step):
        t = m[y][x] / 255.0 * opacity
        a1, a2 = a[y][4 * x + 3] / 255.0, b[y][4 * x + 3] / 255.0
        alpha = a1 * (1 - t) + a2 * t
        wanted = [(3, alpha, step * 1.01 + 1e-4, "alpha")]
        if alpha > 0:
            for c in range(3):
                x1, x2 = a[y][4 * x + c] / 255.0, b[y][4 * x + c] / 255.0
                colour = (x1 * a1 * (1 - t) + x2 * a2 * t) / alpha
                wanted.append((c, colour, step * colour_steps + 4e-4 / alpha, "colour %d" % c))
        return wanted

    return check_rgba(out_path, depth, expect)


def normal(backdrop_path, layer_path, out_path, opacity, depth):
    _, _, _, _, a = read_png(backdrop_path)
    _, _, _, _, b = read_png(layer_path)
    # Rounding of the kernels: the colour is a single-precision quotient
    # rounded to the output type (half a step); over an opaque backdrop it is
    # an integer lerp whose factor, the layer alpha times the opacity, is
    # itself rounded to the working type (another half step of the colour
    # difference at most). Float composites are written as 16-bit.

    def expect(x, y, step):
        da, sa = a[y][4 * x + 3] / 255.0, b[y][4 * x + 3] / 255.0 * opacity
        alpha = sa + da - sa * da
        wanted = [(3, alpha, step * 1.01 + 1e-4, "alpha")]
        for c in range(3):
            x1, x2 = a[y][4 * x + c] / 255.0, b[y][4 * x + c] / 255.0
            # Where nothing covers the pixel the colour stays the backdrop's.
            colour = x1 if alpha == 0 else ((1 - sa) * da * x1 + sa * x2) / alpha
            wanted.append((c, colour, step * 1.01 + 1.0 / 510 + 1e-5, "colour %d" % c))
        return wanted

    return check_rgba(out_path, depth, expect)


SHEET_TILE, SHEET_LABEL, SHEET_GAP, SHEET_COLUMNS, SHEET_MODES = 160, 22, 8, 7, 28


def sheet_backdrop(u):
    return (u, 0.5 + 0.5 * math.sin(6 * u), 1 - u)


def sheet_layer(v):
    return (v, 1 - v, 0.5 + 0.5 * math.cos(5 * v))


def sheet(path):
    width, height, channels, maximum, rows = read_png(path)
    sheet_rows = (SHEET_MODES + SHEET_COLUMNS - 1) // SHEET_COLUMNS
    expected = (SHEET_GAP + SHEET_COLUMNS * (SHEET_TILE + SHEET_GAP),
                SHEET_GAP + sheet_rows * (SHEET_TILE + SHEET_LABEL + SHEET_GAP))
    if (width, height) != expected or channels < 3:
        print("sheet is %dx%d with %d channels, expected %dx%d" % (width, height, channels, *expected))
        return 1

    def pixel(index, x, y):
        px = SHEET_GAP + (index % SHEET_COLUMNS) * (SHEET_TILE + SHEET_GAP) + x
        py = SHEET_GAP + (index // SHEET_COLUMNS) * (SHEET_TILE + SHEET_LABEL + SHEET_GAP) + y
        return [rows[py][channels * px + c] / maximum for c in range(3)]

    bad = []
    # Upper two thirds: the layer is opaque there. Tiles in menu order:
    # 0 Pass Through, 1 Normal, 4 Multiply, 9 Screen.
    for y in range(0, SHEET_TILE * 2 // 3 - 2, 7):
        for x in range(0, SHEET_TILE, 7):
            u, v = x / (SHEET_TILE - 1), y / (SHEET_TILE - 1)
            b, s = sheet_backdrop(u), sheet_layer(v)
            checks = [
                ("pass through", pixel(0, x, y), b, 0),
                ("normal", pixel(1, x, y), s, 0),
            ]
            for name, got, want, _ in checks:
                for c in range(3):
                    if abs(got[c] - want[c]) > 1.5 / 255:
                        bad.append((name, x, y, c, got[c], want[c]))
            for c in range(3):
                if pixel(4, x, y)[c] > min(b[c], s[c]) + 1.5 / 255:
                    bad.append(("multiply lighter", x, y, c))
                if pixel(9, x, y)[c] < max(b[c], s[c]) - 1.5 / 255:
                    bad.append(("screen darker", x, y, c))
    if bad:
        print("%d pixels off; first: %s" % (len(bad), bad[:5]))
        return 1
    return 0


def main(argv):
    if len(argv) == 3 and argv[1] == "inputs":
        make_inputs(argv[2])
        return 0
    if len(argv) == 8 and argv[1] == "mix":
        return check_mix(argv[2], argv[3], argv[4], argv[5], float(argv[6]), argv[7])
    if len(argv) == 3 and argv[1] == "sheet":
        return sheet(argv[2])
    if len(argv) == 7 and argv[1] == "normal":
        return normal(argv[2], argv[3], argv[4], float(argv[5]), argv[6])
    print(__doc__)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv))
