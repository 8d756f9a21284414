#!/usr/bin/python3
"""Writes native files of earlier revisions, byte by byte from the format's
tables, for the loader's tests.

usage: make_native_fixtures.py OUTDIR

  old.ilvex      a 100 x 50 document record of the earlier key 80000d (no
                 active path id) with a JPEG thumbnail (key 800003, made by
                 cjpeg from a 200 x 100 picture), a uniform composite, a root
                 group holding one raster layer, a selection whose mask is an
                 inline channel record (key 2) and whose flags are all set,
                 metadata with the old guide list "GuidelinesVert" = "10;20",
                 and a key-39 block of garbage that a reader of this key must
                 not touch.
  bigthumb.ilvex the same with a 4097 x 8 JPEG thumbnail.
"""

import os
import struct
import subprocess
import sys
import zlib


def u8(v):
    return struct.pack("<B", v)


def i8(v):
    return struct.pack("<b", v)


def u16(v):
    return struct.pack("<H", v)


def u32(v):
    return struct.pack("<I", v & 0xFFFFFFFF)


def i32(v):
    return struct.pack("<i", v)


def f32(v):
    return struct.pack("<f", v)


def utf16(text):
    return text.encode("utf-16-le") + b"\0\0"


def index(blocks):
    """The block index of (key, body) sub-blocks: entries, CRC-32, N."""
    entries = b"".join(u32(key) + u32(len(body)) for key, body in blocks)
    crc = zlib.crc32(entries) if blocks else 0
    return entries + u32(crc) + u32(len(entries) + 4)


def record(header, blocks):
    return header + b"".join(body for _, body in blocks) + index(blocks)


def uniform_channel(w, h, value, inline=False):
    """A channel record of 8-bit samples all equal to value."""
    if inline:
        return u32(w) + u32(h) + i8(-1) + u8(value)
    return u32(w) + u32(h) + i8(-1) + u8(77) + u8(value)


def plane(w, h, channel_set, values):
    ids = [i for i in range(1, 31) if channel_set >> i & 1]
    return record(u32(channel_set), [(25, uniform_channel(w, h, values[i])) for i in ids])


def layer_header(layer_id, name, flags, mode):
    return (u32(layer_id) + utf16(name) + u32(flags) + u32(0) + i32(0) + i32(0) + i32(0) + i32(0)
            + u32(0x201c) + u32(mode) + f32(1.0) + bytes([0, 0, 255, 255]) + bytes([0, 0, 255, 255]) + u8(0))


def metadata_block(sections):
    """Root "/" with section records of byte-string values (code 13)."""
    subs = []
    for name, values in sections:
        value_records = [(4, name_.encode() + b"\0" + u16(13) + text.encode() + b"\0") for name_, text in values]
        subs.append((0x800005, record(name.encode() + b"\0", value_records)))
    return record(b"/\0", subs)


def jpeg(width, height):
    rows = bytes((x * 255 // max(1, width - 1)) if c == 0 else (y * 255 // max(1, height - 1)) if c == 1 else 128
                 for y in range(height) for x in range(width) for c in range(3))
    ppm = b"P6\n%d %d\n255\n" % (width, height) + rows
    return subprocess.run(["cjpeg", "-quality", "90"], input=ppm, stdout=subprocess.PIPE, check=True).stdout


def old_file(thumbnail):
    w, h = 100, 50
    composite = plane(w, h, 0x201c, {2: 200, 3: 100, 4: 50, 13: 255})
    raster = record(layer_header(1, "Background", 0x16b, 2), [(0x800002, plane(w, h, 0x201c, {2: 10, 3: 20, 4: 30, 13: 255}))])
    root = record(layer_header(0, "", 0x2b, 1), [(0x800007, raster)])
    selection = record(utf16("Old selection") + u32(0xFFFFFFFF) + i32(5) + i32(6) + i32(0) + i32(0) + i32(8) + i32(4),
                       [(2, uniform_channel(8, 4, 255, inline=True))])
    meta = metadata_block([("ILVEX", [("GuidelinesVert", "10;20")])])
    # Header of the earlier revision: no active path id.
    header = utf16("Old") + u32(w) + u32(h) + u32(0x201c) + i8(-1) + u32(1)
    document = record(header, [(0x800004, meta), (0x800006, root), (0x80000e, selection), (39, b"\xff" * 7)])
    top = [(0x800003, thumbnail), (0x800001, composite), (0x80000d, document)]
    return b"Ilvex\r\n\0" + record(u16(0), top)


def main():
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    with open(os.path.join(out, "old.ilvex"), "wb") as f:
        f.write(old_file(jpeg(200, 100)))
    with open(os.path.join(out, "bigthumb.ilvex"), "wb") as f:
        f.write(old_file(jpeg(4097, 8)))


if __name__ == "__main__":
    main()
