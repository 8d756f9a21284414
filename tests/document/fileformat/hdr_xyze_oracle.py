"""Radiance XYZE fixtures and the linear sRGB they stand for, worked out
with numpy from the sRGB primaries and the D65 white, independently of the
reader under test.

Writes into the folder given as the only argument:
  xyze.hdr      one flat scanline of XYZE pixels (FORMAT=32-bit_rle_xyze,
                with EXPOSURE and PRIMARIES lines that must not change the
                pixels)
  expected.txt  one line per pixel: linear red, green, blue, each component
                of the decoded XYZ times the XYZ to sRGB matrix, negative
                parts cut to 0
"""

import math
import sys

import numpy as np

# CIE XYZ colours: the D65 white, the three sRGB primaries, greys, mixed
# colours, colours outside the sRGB gamut (negative parts), bright and dim
# values far from 1, and black.
COLOURS = [
    (0.9505, 1.0, 1.089),
    (0.4124, 0.2126, 0.0193),
    (0.3576, 0.7152, 0.1192),
    (0.1805, 0.0722, 0.9505),
    (0.5, 0.5, 0.5),
    (0.2, 0.3, 0.25),
    (0.3, 0.25, 0.1),
    (0.05, 0.04, 0.06),
    (0.15, 0.6, 0.05),
    (0.6, 0.3, 0.9),
    (0.1, 0.05, 0.5),
    (40.0, 38.0, 30.0),
    (1.5e-3, 1.2e-3, 2.0e-3),
    (0.0, 0.0, 0.0),
]


def encode(x, y, z):
    """RGBE rule of the format: the largest component picks the exponent,
    mantissas are the components times 256 / 2^e, truncated."""
    v = max(x, y, z)
    if v <= 1e-32:
        return bytes(4)
    m, e = math.frexp(v)
    k = m * 255.9999 / v
    return bytes([int(c * k) if c > 0 else 0 for c in (x, y, z)] + [e + 128])


def decode(p):
    """A mantissa m reads as (m + 0.5) x 2^(E - 136); E = 0 is black."""
    if p[3] == 0:
        return np.zeros(3)
    return (np.array(list(p[:3]), dtype=np.float64) + 0.5) * 2.0 ** (p[3] - 136)


def daylight(kelvin):
    """CIE daylight chromaticity of a temperature from 4000 to 7000 K."""
    x = 0.244063 + 0.09911e3 / kelvin + 2.9678e6 / kelvin**2 - 4.607e9 / kelvin**3
    return np.array([x, -3.0 * x * x + 2.87 * x - 0.275])


def xyz_to_srgb():
    """The sRGB primaries under D65 taken as daylight of 6504 K (x 0.31271,
    y 0.32912), as the colour engine takes it; the rounded 0.3127, 0.3290
    would move the results by up to a thousandth."""
    xy = np.array([[0.64, 0.33], [0.30, 0.60], [0.15, 0.06]])
    white_xy = daylight(6504.0)
    columns = np.stack([xy[:, 0] / xy[:, 1], np.ones(3), (1 - xy[:, 0] - xy[:, 1]) / xy[:, 1]])
    white = np.array([white_xy[0] / white_xy[1], 1.0, (1 - white_xy.sum()) / white_xy[1]])
    scale = np.linalg.solve(columns, white)
    return np.linalg.inv(columns * scale)


def main(folder):
    pixels = [encode(*c) for c in COLOURS]
    header = b"#?RADIANCE\nFORMAT=32-bit_rle_xyze\nEXPOSURE=4\n"
    header += b"PRIMARIES=0.708 0.292 0.170 0.797 0.131 0.046 0.3127 0.329\n\n"
    header += b"-Y 1 +X %d\n" % len(pixels)
    with open(folder + "/xyze.hdr", "wb") as f:
        f.write(header + b"".join(pixels))
    m = xyz_to_srgb()
    with open(folder + "/expected.txt", "w") as f:
        for p in pixels:
            rgb = np.maximum(m @ decode(p), 0.0)
            f.write("%.9g %.9g %.9g\n" % tuple(rgb))


if __name__ == "__main__":
    main(sys.argv[1])
