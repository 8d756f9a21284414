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
  oldlayers.ilvex a 120 x 80 document whose root group holds layer records
                 of earlier revisions: text layers 0x800009 (id 2) and
                 0x800011 (id 3), text-on-path layers 0x800014 (id 4, path
                 layer 0) and 0x800015 (id 5, path layer 7), and shape layers
                 with the older geometry blocks 36 (id 7: stroke width 6,
                 round join, header position (10, -3)), 37 (id 8: miter
                 stroke of width 1 at (20, 5)) and 33 (id 9: no stroke at
                 (4, 4)), each holding one 8 x 8 square.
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


def f64(v):
    return struct.pack("<d", v)


def rgb(r, g, b, alpha=1.0):
    """A colour record of the RGB space, alpha only when it is not 1."""
    body = u8(2) + f32(r) + f32(g) + f32(b) + (f32(alpha) if alpha != 1.0 else b"")
    return u8(len(body) + 1) + body


def fill(mode, colour, opacity=100):
    return u8(mode) + rgb(*colour, alpha=opacity / 100.0) + u8(1)


def stroke(mode, width, join):
    """join: 1 miter, 2 bevel, 3 round; flat caps, solid pen."""
    return u8(mode) + u8(1) + u8(join) + u32(width) + rgb(0, 0, 0) + u32(100) + u8(1)


def square_path(revision):
    """One closed 8 x 8 square as a path record of revision 1, 2 or 3."""
    head = b""
    if revision == 3:
        head = u32(0) + u32(0) + f64(0) + f64(0)
    elif revision == 2:
        head = u32(0)
    flags = u8(0) + u8(1) + (u8(0) if revision == 3 else b"")
    points = [(0, 0, 0), (8, 0, 1), (8, 8, 1), (0, 8, 1), (0, 0, 1)]
    return head + flags + u32(len(points)) + b"".join(f64(x) + f64(y) + u8(t) for x, y, t in points)


def layer_header_at(layer_id, name, x, y):
    return (u32(layer_id) + utf16(name) + u32(1) + u32(0) + i32(x) + i32(y) + i32(0) + i32(0)
            + u32(0x201c) + u32(2) + f32(1.0) + bytes([0, 0, 255, 255]) + bytes([0, 0, 255, 255]) + u8(0))


def html_block(html):
    units = html.encode("utf-16-le")
    return u32(len(units)) + zlib.compress(units)


def old_text(code, layer_id, x, y):
    ext = u32(120) + u32(40) + f32(0.0) + f64(1.0) + f64(1.0) + f64(0.0) + f64(0.0)
    if code == 0x800011:
        ext += f64(3.0) + f64(4.0)
    ext += f64(72.0) + f64(72.0) + u8(1)
    return record(layer_header_at(layer_id, "text %x" % code, x, y) + ext,
                  [(7, html_block("<p>old %x</p>" % code))])


def old_text_on_path(code, layer_id, path_layer):
    ext = u32(path_layer) + f64(72.0) + f64(72.0) + f64(0.0) + f64(0.0) + utf16("DejaVu Sans") + u32(12) + u32(50) + u8(0)
    if code == 0x800014:
        ext += rgb(0.0, 0.5, 1.0)
    ext += u32(0) + u32(0) + u32(0) + u8(1) + u32(0) + u32(0) + u32(0) + u32(0)
    if code == 0x800015:
        ext += fill(1, (1.0, 0.0, 0.0)) + stroke(1, 3, 1)
    return record(layer_header_at(layer_id, "on path %x" % code, 0, 0) + ext, [(6, utf16("old text"))])


def old_shape(layer_id, key, x, y, stroke_record):
    revision = {33: 1, 36: 2, 37: 3}[key]
    geometry = f32(0.0) + f64(1.0) + f64(1.0) + f64(0.0) + f64(0.0) + u32(1) + square_path(revision)
    return record(layer_header_at(layer_id, "shape %d" % layer_id, x, y) + fill(1, (0.0, 1.0, 0.0)) + stroke_record,
                  [(key, geometry)])


def old_layers_file():
    w, h = 120, 80
    composite = plane(w, h, 0x201c, {2: 200, 3: 100, 4: 50, 13: 255})
    children = [
        (0x800009, old_text(0x800009, 2, 10, -3)),
        (0x800011, old_text(0x800011, 3, 6, 7)),
        (0x800014, old_text_on_path(0x800014, 4, 0)),
        (0x800015, old_text_on_path(0x800015, 5, 7)),
        (0x80000B, old_shape(7, 36, 10, -3, stroke(1, 6, 3))),
        (0x80000B, old_shape(8, 37, 20, 5, stroke(1, 1, 1))),
        (0x80000B, old_shape(9, 33, 4, 4, stroke(0, 1, 1))),
    ]
    root = record(layer_header(0, "", 0x2b, 1), children)
    header = utf16("Old layers") + u32(w) + u32(h) + u32(0x201c) + i8(-1) + u32(0) + u32(0)
    document = record(header, [(0x800006, root)])
    return b"Ilvex\r\n\0" + record(u16(0), [(0x800001, composite), (0x800017, document)])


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
    with open(os.path.join(out, "oldlayers.ilvex"), "wb") as f:
        f.write(old_layers_file())


if __name__ == "__main__":
    main()
