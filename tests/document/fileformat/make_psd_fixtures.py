#!/usr/bin/python3
"""Small PSD and PSB files for the reader tests and the fuzz seeds.

Standard library only. Usage: make_psd_fixtures.py OUTDIR

Every file is written from first principles (header, colour mode data,
image resources, an empty layer section, the merged image) and stays under
4 KB. Sample values follow closed formulas that the C++ tests repeat:

  8-bit   (x * 37 + y * 11 + c * 71) & 255
  16-bit  (x * 9001 + y * 313 + c * 17000) & 65535
  32-bit  ((x * 7 + y * 3 + c * 5) % 23) / 20 - 0.05   (runs below 0 and above 1)
  1-bit   set when (x + y + c) % 3 == 0
"""

import os
import struct
import sys
import zlib


def sample(depth, c, x, y):
    if depth == 8:
        return (x * 37 + y * 11 + c * 71) & 255
    if depth == 16:
        return (x * 9001 + y * 313 + c * 17000) & 65535
    if depth == 32:
        return ((x * 7 + y * 3 + c * 5) % 23) / 20.0 - 0.05
    return 1 if (x + y + c) % 3 == 0 else 0


def row_values(depth, c, y, w):
    return [sample(depth, c, x, y) for x in range(w)]


def row_bytes(depth, values):
    if depth == 1:
        out = bytearray((len(values) + 7) // 8)
        for x, v in enumerate(values):
            if v:
                out[x >> 3] |= 0x80 >> (x & 7)
        return bytes(out)
    if depth == 8:
        return bytes(values)
    if depth == 16:
        return struct.pack(">%dH" % len(values), *values)
    return struct.pack(">%df" % len(values), *values)


def packbits(data):
    out = bytearray()
    i = 0
    n = len(data)
    while i < n:
        run = 1
        while i + run < n and run < 128 and data[i + run] == data[i]:
            run += 1
        if run >= 2:
            out.append((257 - run) & 255)
            out.append(data[i])
            i += run
            continue
        start = i
        i += 1
        while i < n and i - start < 128 and not (i + 1 < n and data[i] == data[i + 1]):
            i += 1
        out.append(i - start - 1)
        out += data[start:i]
    return bytes(out)


def predicted(depth, raw, w):
    if depth == 8:
        return bytes([raw[0]] + [(raw[i] - raw[i - 1]) & 255 for i in range(1, len(raw))]) if raw else raw
    if depth == 16:
        v = struct.unpack(">%dH" % w, raw)
        d = [v[0]] + [(v[i] - v[i - 1]) & 65535 for i in range(1, w)]
        return struct.pack(">%dH" % w, *d)
    if depth == 32:
        planes = bytes(raw[4 * x + b] for b in range(4) for x in range(w))
        return bytes([planes[0]] + [(planes[i] - planes[i - 1]) & 255 for i in range(1, len(planes))])
    return raw


def image_data(version, depth, w, h, channel_rows, compression):
    """channel_rows: per channel, a list of h rows of raw bytes."""
    out = struct.pack(">H", compression)
    if compression == 1:
        packed = [[packbits(r) for r in rows] for rows in channel_rows]
        fmt = ">I" if version == 2 else ">H"
        for rows in packed:
            for r in rows:
                out += struct.pack(fmt, len(r))
        for rows in packed:
            for r in rows:
                out += r
    elif compression == 2:
        out += zlib.compress(b"".join(r for rows in channel_rows for r in rows))
    elif compression == 3:
        out += zlib.compress(b"".join(predicted(depth, r, w) for rows in channel_rows for r in rows))
    else:
        out += b"".join(r for rows in channel_rows for r in rows)
    return out


def block(rid, data, name=b""):
    head = b"8BIM" + struct.pack(">H", rid)
    n = bytes([len(name)]) + name
    if len(n) & 1:
        n += b"\0"
    body = struct.pack(">I", len(data)) + data
    if len(data) & 1:
        body += b"\0"
    return head + n + body


def resolution(h, hunit, v, vunit):
    return block(1005, struct.pack(">iHHiHH", int(round(h * 65536)), hunit, 1, int(round(v * 65536)), vunit, 1))


def psd(w, h, depth, mode, channels, rows_of, compression=0, version=1, colour=b"", resources=b""):
    out = b"8BPS" + struct.pack(">H", version) + b"\0" * 6
    out += struct.pack(">HIIHH", channels, h, w, depth, mode)
    out += struct.pack(">I", len(colour)) + colour
    out += struct.pack(">I", len(resources)) + resources
    out += struct.pack(">Q", 0) if version == 2 else struct.pack(">I", 0)
    out += image_data(version, depth, w, h, rows_of, compression)
    return out


def planar(depth, w, h, count):
    return [[row_bytes(depth, row_values(depth, c, y, w)) for y in range(h)] for c in range(count)]


def palette():
    return bytes(range(256)) + bytes(255 - i for i in range(256)) + bytes((i * 3) & 255 for i in range(256))


def hdrt():
    # The 32-bit colour mode data block: "hdrt" version 3 and its defaults.
    name = "Default\0"
    body = b"hdrt" + struct.pack(">I", 3) + struct.pack(">f", 0.5) + struct.pack(">II", 2, 8)
    body += b"".join(struct.pack(">H", ord(ch)) for ch in name)
    body += struct.pack(">HHIHHHII", 2, 2, 0, 255, 255, 257, 0, 0) + struct.pack(">fIff", 16.0, 1, 0.0, 1.0)
    return body


def path_records(w, h):
    def fixed(v):
        return struct.pack(">i", int(round(v * (1 << 24))))

    def knot(sel, y, x):
        p = fixed(y) + fixed(x)
        return struct.pack(">H", sel) + p + p + p

    recs = struct.pack(">HH", 6, 1) + b"\0" * 22 + struct.pack(">H", 8) + b"\0" * 24
    recs += struct.pack(">HHH", 0, 4, 2) + b"\0" * 20
    for (y, x) in ((0.1, 0.1), (0.1, 0.3), (0.4, 0.3), (0.4, 0.1)):
        recs += knot(2, y, x)
    return recs


def blended_over_white(depth, where):
    """An RGB file of 8 x 2 with a merged transparency channel whose colours
    are stored blended over white: straight (1, 0.25, 0) under alpha x / 7 in
    row 0 and 0.5 in row 1, stored as c * a + 1 - a. One layer holding the
    straight colours stands in the layer info ("info"), in an "Lr16" or
    "Lr32" block after the global mask info ("block"), or nowhere ("none")."""
    w, h = 8, 2

    def pack(values):
        if depth == 8:
            return bytes(int(round(v * 255)) for v in values)
        if depth == 16:
            return struct.pack(">%dH" % len(values), *[int(round(v * 65535)) for v in values])
        return struct.pack(">%df" % len(values), *values)

    def plane(k, blended):
        out = []
        for y in range(h):
            for x in range(w):
                a = x / 7.0 if y == 0 else 0.5
                c = (1.0, 0.25, 0.0)[k] if k < 3 else a
                out.append(c * a + 1 - a if blended and k < 3 else c)
        return out

    merged = struct.pack(">H", 0) + b"".join(pack(plane(k, True)) for k in range(4))
    blocks = [struct.pack(">H", 0) + pack(plane(k, False)) for k in (3, 0, 1, 2)]
    record = struct.pack(">iiiiH", 0, 0, h, w, 4)
    for cid, b in zip((-1, 0, 1, 2), blocks):
        record += struct.pack(">hI", cid, len(b))
    extra = struct.pack(">II", 0, 0) + b"\1L\0\0"
    record += b"8BIMnorm" + struct.pack(">BBBB", 255, 0, 0, 0) + struct.pack(">I", len(extra)) + extra
    body = struct.pack(">h", -1) + record + b"".join(blocks)
    body += b"\0" * (len(body) % 2)
    if where == "info":
        section = struct.pack(">I", len(body)) + body + struct.pack(">I", 0)
    elif where == "block":
        key = b"Lr16" if depth == 16 else b"Lr32"
        padded = body + b"\0" * (-len(body) % 4)
        section = struct.pack(">II", 0, 0) + b"8BIM" + key + struct.pack(">I", len(body)) + padded
    else:
        section = b""
    out = b"8BPS" + struct.pack(">H", 1) + b"\0" * 6 + struct.pack(">HIIHH", 4, h, w, depth, 3)
    out += struct.pack(">I", 0)
    resources = block(1053, struct.pack(">I", 0))
    out += struct.pack(">I", len(resources)) + resources
    out += struct.pack(">I", len(section)) + section
    return out + merged


def fixtures():
    files = {}
    modes = [
        # name, mode, depth, colour channels, extra, colour mode data
        ("bitmap", 0, 1, 1, 0, b""),
        ("gray8", 1, 8, 1, 0, b""),
        ("gray16", 1, 16, 1, 0, b""),
        ("indexed", 2, 8, 1, 0, palette()),
        ("rgb8", 3, 8, 3, 0, b""),
        ("rgb16", 3, 16, 3, 0, b""),
        ("rgb32", 3, 32, 3, 0, hdrt()),
        ("cmyk8", 4, 8, 4, 0, b""),
        ("cmyk16", 4, 16, 4, 0, b""),
        ("duotone", 8, 8, 1, 0, b"\0" * 20),
        ("lab8", 9, 8, 3, 0, b""),
        ("lab16", 9, 16, 3, 0, b""),
        ("gray32", 1, 32, 1, 0, hdrt()),
    ]
    for name, mode, depth, count, _, colour in modes:
        w, h = (10, 2) if mode == 0 else (7, 5)
        for comp in (0, 1, 2, 3):
            if depth == 1 and comp == 3:
                continue
            files["%s_c%d.psd" % (name, comp)] = psd(w, h, depth, mode, count, planar(depth, w, h, count), comp,
                                                      colour=colour)
    # An unknown compression code reads as raw.
    files["rgb8_c9.psd"] = psd(7, 5, 8, 3, 3, planar(8, 7, 5, 3), 9)
    # Merged alpha: the alpha identifier 0 (4 channels) and a transparency index.
    files["rgba8_alpha0.psd"] = psd(7, 5, 8, 3, 4, planar(8, 7, 5, 4), 1, resources=block(1053, struct.pack(">I", 0)))
    files["rgba16_alpha0.psd"] = psd(7, 5, 16, 3, 4, planar(16, 7, 5, 4), 2,
                                     resources=block(1053, struct.pack(">I", 0)))
    files["rgb8_extra.psd"] = psd(7, 5, 8, 3, 5, planar(8, 7, 5, 5), 0)
    files["cmyka8_alpha0.psd"] = psd(7, 5, 8, 4, 5, planar(8, 7, 5, 5), 1, resources=block(1053, struct.pack(">I", 0)))
    files["indexed_ti.psd"] = psd(7, 5, 8, 2, 1, planar(8, 7, 5, 1), 0, colour=palette(),
                                  resources=block(1047, struct.pack(">H", 48)))
    # Indexed whose merged transparency comes from the alpha identifier only.
    files["indexed_alpha0.psd"] = psd(7, 5, 8, 2, 2, planar(8, 7, 5, 2), 0, colour=palette(),
                                      resources=block(1053, struct.pack(">I", 0)))
    # PSB: 4-byte RLE counts, 8-byte layer section length, sides above 30000.
    files["rgb8_c1.psb"] = psd(7, 5, 8, 3, 3, planar(8, 7, 5, 3), 1, version=2)
    files["gray8_c2.psb"] = psd(7, 5, 8, 1, 1, planar(8, 7, 5, 1), 2, version=2)
    files["wide.psb"] = psd(30001, 1, 1, 0, 1, [[b"\0" * 3751]], 2, version=2)
    # A reduction case: taller and wider.
    files["rgb8_big_c1.psd"] = psd(37, 29, 8, 3, 3, planar(8, 37, 29, 3), 1)
    files["rgb16_big_c3.psd"] = psd(23, 19, 16, 3, 3, planar(16, 23, 19, 3), 3)
    files["indexed_big_c2.psd"] = psd(19, 17, 8, 2, 1, planar(8, 19, 17, 1), 2, colour=palette(),
                                      resources=block(1047, struct.pack(">H", 48)))
    files["rgb32_big_c3.psd"] = psd(13, 11, 32, 3, 3, planar(32, 13, 11, 3), 3, colour=hdrt())
    files["bitmap_big_c1.psd"] = psd(21, 9, 1, 0, 1, planar(1, 21, 9, 1), 1)

    # Refused headers.
    good = psd(7, 5, 8, 3, 3, planar(8, 7, 5, 3), 0)
    def with_header(version=1, channels=3, h=5, w=7, depth=8, mode=3):
        return b"8BPS" + struct.pack(">H", version) + b"\0" * 6 + struct.pack(">HIIHH", channels, h, w, depth, mode) \
            + good[26:]
    files["bad_version0.psd"] = with_header(version=0)
    files["bad_version3.psd"] = with_header(version=3)
    files["bad_mode7.psd"] = with_header(mode=7)
    files["bad_depth4.psd"] = with_header(depth=4)
    files["bad_depth24.psd"] = with_header(depth=24)
    files["bad_short11.psd"] = good[:11]
    files["bad_wide30001.psd"] = with_header(w=30001)
    files["bad_reserved.psd"] = good[:6] + b"\0\0\1\0\0\0" + good[12:]

    # Resources.
    res = resolution(300, 1, 300, 1)
    res += block(1037, struct.pack(">i", 190))
    res += block(1049, struct.pack(">i", -200))
    res += block(1046, struct.pack(">H", 17))
    res += block(1024, struct.pack(">H", 2))
    res += block(1026, struct.pack(">HHH", 5, 6, 7))
    res += block(1069, struct.pack(">HII", 2, 9, 4))
    res += block(1053, struct.pack(">III", 3, 1, 3))
    res += block(3000, b"odd", name=b"abc")          # a 3-byte name: 4 name bytes
    res += block(3001, b"x", name=b"abcd")           # a 4-byte name: 6 name bytes, odd data
    guides = struct.pack(">IIII", 1, 576, 576, 2) + struct.pack(">iB", 3200, 1) + struct.pack(">iB", 640, 0)
    res += block(1032, guides)
    res += block(1060, b"<x:xmpmeta/>")               # 12 bytes
    res += block(1060 + 10000, b"")                   # an empty block of an unknown id
    files["resources.psd"] = psd(400, 300, 1, 0, 1, [[b"\0" * 50] * 300], 2, resources=res)
    files["res_mixed_units.psd"] = psd(7, 5, 8, 1, 1, planar(8, 7, 5, 1), 0,
                                       resources=resolution(118.11, 2, 300, 1))
    files["res_stop.psd"] = psd(7, 5, 8, 1, 1, planar(8, 7, 5, 1), 0,
                                resources=block(1037, struct.pack(">i", 45)) + b"XXXX" + b"\0" * 8
                                + block(1046, struct.pack(">H", 3)))
    files["res_odd_xmp.psd"] = psd(7, 5, 8, 1, 1, planar(8, 7, 5, 1), 0, resources=block(1060, b"<abc/>x"))
    files["res_thumb_short.psd"] = psd(7, 5, 8, 1, 1, planar(8, 7, 5, 1), 0, resources=block(1036, b"\0" * 20))
    # A profile longer than its section: nothing after it is read.
    icc = b"8BIM" + struct.pack(">H", 1039) + b"\0\0" + struct.pack(">I", 5000) + b"\0" * 40
    files["res_icc_long.psd"] = psd(7, 5, 8, 1, 1, planar(8, 7, 5, 1), 0, resources=icc)
    files["res_empty.psd"] = psd(7, 5, 8, 1, 1, planar(8, 7, 5, 1), 0)

    # Paths in a 1000 x 500 image: the fill rule alone, a closed 4-knot
    # path named "Outline", an orphan knot, the half value 0x800000.
    fill_only = struct.pack(">HH", 6, 0) + b"\0" * 22
    orphan = struct.pack(">H", 2) + struct.pack(">iiiiii", *([0x800000] * 6))
    half = struct.pack(">HHH", 3, 2, 1) + b"\0" * 20 + struct.pack(">H", 5) + struct.pack(">iiiiii", *([0x800000] * 6))
    half += struct.pack(">H", 5) + struct.pack(">iiiiii", *([0xC00000] * 6))
    pres = block(2000, fill_only, name=b"Fill")
    pres += block(2001, path_records(1000, 500), name=b"Outline")
    pres += block(2002, orphan + half, name=b"Half")
    pres += block(1025, path_records(1000, 500))
    files["paths.psd"] = psd(1000, 500, 1, 0, 1, [[b"\0" * 125] * 500], 2, resources=pres)

    # Merged images blended over white, their layers in the layer info, in
    # "Lr16" / "Lr32" blocks or nowhere.
    files["blended8_info.psd"] = blended_over_white(8, "info")
    files["blended16_lr16.psd"] = blended_over_white(16, "block")
    files["blended32_lr32.psd"] = blended_over_white(32, "block")
    files["blended32_none.psd"] = blended_over_white(32, "none")
    return files


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else "."
    os.makedirs(out, exist_ok=True)
    for name, data in sorted(fixtures().items()):
        assert len(data) < 4096, (name, len(data))
        with open(os.path.join(out, name), "wb") as f:
            f.write(data)


if __name__ == "__main__":
    main()
