"""PNG writing and reading for the tools' test scripts, standard library only."""

import struct, sys, zlib

def chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xffffffff)

def write(path, w, h, ctype, row_bytes, depth=8, extra=b""):
    # row_bytes(y) gives the raw bytes of row y (no filter byte).
    raw = b"".join(b"\0" + row_bytes(y) for y in range(h))
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, depth, ctype, 0, 0, 0))
                + extra + chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b""))

def read(path):
    # 8-bit gray (0), RGB (2) or RGBA (6) without interlacing: rows of tuples.
    w, h, ctype, rows, _ = _decode(path, (0, 2, 6))
    return w, h, ctype, rows

def read_indexed(path):
    # 8-bit palette image: width, height, the palette as (r, g, b, a) tuples
    # and rows of indices.
    w, h, _, rows, palette = _decode(path, (3,))
    return w, h, palette, [[p[0] for p in row] for row in rows]

def _decode(path, types):
    data = open(path, "rb").read()
    assert data[:8] == b"\x89PNG\r\n\x1a\n"
    pos, idat, plte, trns = 8, b"", b"", b""
    while pos < len(data):
        n, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + n]
        if kind == b"IHDR":
            w, h, depth, ctype = struct.unpack(">IIBB", body[:10])
            assert (depth == 8 or (depth == 16 and ctype == 0 and 16 in types)) and ctype in types, (depth, ctype)
        elif kind == b"PLTE":
            plte = body
        elif kind == b"tRNS":
            trns = body
        elif kind == b"IDAT":
            idat += body
        pos += 12 + n
    palette = [tuple(plte[3 * i:3 * i + 3]) + ((trns[i] if i < len(trns) else 255),) for i in range(len(plte) // 3)]
    bpp = {0: 1, 2: 3, 3: 1, 6: 4}[ctype] * (depth // 8)
    raw, rows, prev = zlib.decompress(idat), [], bytearray(w * bpp)
    stride = w * bpp + 1
    for y in range(h):
        f, line = raw[y * stride], bytearray(raw[y * stride + 1:(y + 1) * stride])
        for i in range(len(line)):
            a = line[i - bpp] if i >= bpp else 0
            b, c = prev[i], prev[i - bpp] if i >= bpp else 0
            if f == 1: line[i] = (line[i] + a) & 255
            elif f == 2: line[i] = (line[i] + b) & 255
            elif f == 3: line[i] = (line[i] + (a + b) // 2) & 255
            elif f == 4:
                p = a + b - c; pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append([tuple(line[x * bpp:(x + 1) * bpp]) for x in range(w)])
        prev = line
    return w, h, ctype, rows, palette

def read_gray16(path):
    # 16-bit gray image without interlacing: width, height and rows of values.
    w, h, _, rows, _ = _decode(path, (0, 16))
    return w, h, [[(p[0] << 8) | p[1] for p in row] for row in rows]
