#!/usr/bin/python3
"""Independent reader of native document files for the tests.

usage: native_oracle.py FILE OUT PLANEKEY...
       native_oracle.py --paths REVISION FILE OUT

The second form reads FILE as one path list of that revision and writes a
line "path EXTRA START OP CLOSED WINDING COUNT PAYLOADHEX" per path, then
"element X Y TYPE" per element, then "ok" (or "error ...").

Walks the file from its bytes alone: the magic, the top-level record and
its block index (entries, zlib.crc32 over the stored entry bytes, the
trailing length), the tile runs (key 30, codec byte first) and older tile
blocks (key 13, codec 2), and the plane records under the given keys (hex)
with their own indexes and channel records (tiled, uniform, inline). Tiles
of codec 0, 1 and 2 are decoded to their 4096 samples. Writes one line per
finding to OUT:

  blocks N                      top-level entries
  block KEY OFFSET LENGTH       each, offset from the base (file offset 10)
  run CODEC RECORDS             each tile run or block, in index order
  tile K CODEC SIZE CRC         CRC = crc32 of the 4096 samples (as stored
                                little-endian); "lossy" for codec 3, and
                                "value HEX" size when the record is a value
  plane KEY SET                 a plane record
  channel ID W H TYPE uniform HEX
  channel ID W H TYPE tiles R0 R1 ...
  value PATH NAME CODE COUNT HEX  each value record of the file-wide
                                metadata block (key 80000f), sections
                                walked in index order; COUNT is "-" for a
                                single value, HEX the element bytes (a
                                code-17 element without its length)
  ok

On any inconsistency it writes "error WHAT" and stops.

usage: native_oracle.py --layers FILE OUT

Walks one layer record (a group record as a document holds under key
800006): the common header (id, UTF-16 name, flags, locks, positions, blend
channels, mode, opacity, Blend If, selected: 49 bytes plus the name), the
record's own index, and the sub-blocks, which must fill the record exactly
from the end of the header to the index. Group and raster records (keys 800006,
800007) inside are walked in turn; effects lists (key 800010) are checked as
records of their own; a layer mask (key 26) and a raster layer's plane (key
800002) are read as channel records. Writes, in file order:

  layer DEPTH ID MODE OPACITY SELECTED EFFECTS NAME
  mask DEPTH W H TYPE FORM      the layer mask; FORM "uniform HEX" or "tiles R0 R1 ..."
  plane DEPTH SET               a raster layer's plane, then its channels:
  channel ID W H TYPE FORM
  block DEPTH KEY LENGTH        every other sub-block
  ok

Shape, text, text-on-path and adjustment records (keys 80000b, 800018,
800011, 800009, 800016, 800015, 800014, 80000a) are walked as well: their
header extension is measured field by field (fill, stroke and colour records
by their own lengths) before the sub-blocks must fill the record, and write

  shape DEPTH FILL STROKE       the fill and stroke modes
  geometry DEPTH PATHS          key 38, its path list walked
  aspect DEPTH VALUE            key 46 of shape and text-on-path records,
                                one float64 (printed with %g)
  text DEPTH WIDTH HEIGHT       the text box
  html DEPTH BYTES              key 7 inflated with zlib to the announced size
  textpath DEPTH FILL STROKE FAMILY
  plaintext DEPTH TEXT          key 6, ending exactly with its zero unit
  guide DEPTH PATHS NAME        key 39, or key 41 after key 6 (sized payloads)
  adjust DEPTH CODE             the adjustment code (a code-15 header may
                                carry the mark 16)
  params DEPTH LENGTH           key 34

A whole file (first usage) walks its root group record (key 800006) the
same way, the tile references checked against the file's tile table; and
each document record (keys 800017, 80000d): its header, which the
sub-blocks must follow without a gap up to the index, its metadata values,
its ICC profile inflated with zlib, its layer tree, its selections and its
document paths:

  document W H SET TYPE ACTIVESEL ACTIVEPATH NAME
  profile SIZE CLASS
  selection FLAGS X Y LEFT TOP RIGHT BOTTOM NAME, then "channel 0 ..."
  path ... / element ...          the path list of each document path, then
  docpath KEY COUNT NAME
  vmask DEPTH COUNT NAME          a layer's vector mask (keys 41, 43; in a
                                  text-on-path record a key 41 before key 6)
  vmaskfill DEPTH FILL            key 45: the initial fill of a vector mask
                                  without paths (1 shows all, 0 hides all)
"""

import struct
import sys
import zlib

ELEMENT = {-1: 1, -2: 2, -3: 4, -4: 8}
TILE = 4096


class Bad(Exception):
    pass


def u16(b, at):
    if at + 2 > len(b):
        raise Bad("u16 past end at %d" % at)
    return struct.unpack_from("<H", b, at)[0]


def u32(b, at):
    if at + 4 > len(b):
        raise Bad("u32 past end at %d" % at)
    return struct.unpack_from("<I", b, at)[0]


def u64(b, at):
    if at + 8 > len(b):
        raise Bad("u64 past end at %d" % at)
    return struct.unpack_from("<Q", b, at)[0]


def index_of(record):
    """(entries, index start) of a record: entries are (key, offset, length)."""
    if len(record) < 8:
        raise Bad("record too short for an index")
    n = u32(record, len(record) - 4)
    if n < 4 or n > len(record) - 4:
        raise Bad("index length %d" % n)
    start = len(record) - 4 - n
    entry_bytes = record[start:len(record) - 8]
    at, offset, entries = 0, 0, []
    while at < len(entry_bytes):
        word = u32(entry_bytes, at)
        if word & 0x80000000:
            length = u64(entry_bytes, at + 4)
            at += 12
        else:
            length = u32(entry_bytes, at + 4)
            at += 8
        if at > len(entry_bytes):
            raise Bad("entry cut short")
        entries.append((word & 0xFFFFFF, offset, length))
        offset += length
    stored = u32(record, len(record) - 8)
    expected = zlib.crc32(entry_bytes) if entries else 0
    if stored != expected:
        raise Bad("crc %08x, expected %08x" % (stored, expected))
    return entries, start


def varint(b, at):
    value, shift = 0, 0
    for _ in range(5):
        if at >= len(b):
            raise Bad("varint past end")
        byte = b[at]
        at += 1
        value |= (byte & 0x7F) << shift
        shift += 7
        if not byte & 0x80:
            return value, at
    raise Bad("varint longer than five bytes")


def decode_tile(codec, data, width):
    if codec == 0:
        samples = data[:TILE * width]
    elif codec in (1, 2):
        d = zlib.decompressobj()
        samples = d.decompress(data)
        if not d.eof:
            raise Bad("zlib stream of a tile does not end")
        if codec == 2:
            if len(samples) < 1 or samples[0] != 0:
                raise Bad("prediction header byte")
            samples = samples[1:]
    else:
        return None
    if len(samples) != TILE * width:
        raise Bad("tile decodes to %d bytes, not %d" % (len(samples), TILE * width))
    return samples


def channel_record(body, inline):
    w, h = u32(body, 0), u32(body, 4)
    if len(body) < 9:
        raise Bad("channel header")
    ctype = struct.unpack_from("<b", body, 8)[0]
    if ctype not in ELEMENT:
        raise Bad("channel type %d" % ctype)
    es = ELEMENT[ctype]
    if inline:
        uniform = len(body) - 9 == es
        at = 9
    else:
        if len(body) < 10:
            raise Bad("channel form")
        uniform = body[9] == 77
        at = 10
    if uniform:
        if at + es != len(body):
            raise Bad("uniform record length")
        return w, h, ctype, ("uniform", body[at:at + es].hex())
    count = ((w + 63) // 64) * ((h + 63) // 64)
    refs = []
    for _ in range(count):
        r, at = varint(body, at)
        refs.append(r)
    if at != len(body):
        raise Bad("bytes after the tile references")
    return w, h, ctype, ("tiles", refs)


GROUP, RASTER, EFFECTS, MASK, PLANE = 0x800006, 0x800007, 0x800010, 26, 0x800002


def form_text(form, what):
    return "%s %s" % (form, what if form == "uniform" else " ".join(map(str, what)))


def plane_record(record, depth, lines, refs):
    sub, _ = index_of(record)
    channel_set = u32(record, 0)
    lines.append("plane %d %x" % (depth, channel_set))
    ids = [i for i in range(1, 31) if channel_set >> i & 1]
    subs = [e for e in sub if e[0] in (25, 2)]
    if len(subs) < len(ids):
        raise Bad("fewer channel records than channels")
    for cid, (skey, soff, slen) in zip(ids, subs):
        w, h, ctype, (form, what) = channel_record(record[4 + soff:4 + soff + slen], skey == 2)
        if form == "tiles":
            refs.extend(what)
        lines.append("channel %d %d %d %d %s" % (cid, w, h, ctype, form_text(form, what)))


def layer_record(record, depth, lines, refs=None):
    if refs is None:
        refs = []
    if depth > 64:
        raise Bad("groups nested deeper than 64")
    entries, index_start = index_of(record)
    layer_id = u32(record, 0)
    name, at = utf16(record, 4)
    header = at + 45
    kind_key = KIND_OF_RECORD.get(id(record))
    if kind_key is not None:
        header = kind_extension(record, header, kind_key, index_start, entries, depth, lines)
    if header > index_start:
        raise Bad("header runs into the index")
    mode = u32(record, at + 28)
    opacity = struct.unpack_from("<f", record, at + 32)[0]
    selected = record[at + 44]
    if sum(length for _, _, length in entries) != index_start - header:
        raise Bad("sub-blocks do not fill the record")
    effects = 0
    for key, offset, length in entries:
        if key == EFFECTS:
            sub, _ = index_of(record[header + offset:header + offset + length])
            effects = len(sub)
    lines.append("layer %d %d %d %.6g %d %d %s" % (depth, layer_id, mode, opacity, selected, effects, name))
    text_seen = False
    for key, offset, length in entries:
        block = record[header + offset:header + offset + length]
        if kind_key in TEXT_ON_PATH_KINDS and key == 6:
            text_seen = True
        if kind_key in TEXT_ON_PATH_KINDS and key == 41 and text_seen:
            # After the text, key 41 is a guide path of sized payloads; before
            # it, the vector mask every record may carry.
            name, count = doc_path(block, 5, [])
            lines.append("guide %d %d %s" % (depth, count, name))
        elif key in (GROUP, RASTER):
            layer_record(block, depth + 1, lines, refs)
        elif key in LATE_KINDS:
            KIND_OF_RECORD[id(block)] = key
            try:
                layer_record(block, depth + 1, lines, refs)
            finally:
                KIND_OF_RECORD.pop(id(block), None)
        elif kind_key is not None and kind_block(kind_key, key, block, depth, lines):
            pass
        elif key == MASK:
            w, h, ctype, (form, what) = channel_record(block, False)
            if form == "tiles":
                refs.extend(what)
            lines.append("mask %d %d %d %d %s" % (depth, w, h, ctype, form_text(form, what)))
        elif key == PLANE:
            plane_record(block, depth, lines, refs)
        elif key in (41, 43):
            name, count = doc_path(block, 4 if key == 41 else 5, [])
            lines.append("vmask %d %d %s" % (depth, count, name))
        elif key == 45:
            if length != 4:
                raise Bad("vector mask fill of %d bytes" % length)
            lines.append("vmaskfill %d %d" % (depth, u32(block, 0)))
        elif key != EFFECTS:
            lines.append("block %d %x %d" % (depth, key, length))


# The kinds whose records carry a header extension of their own: adjustment,
# shape, text (current and two earlier revisions), text on path (current and
# two earlier revisions).
ADJUST, SHAPES, TEXT, TEXT_ON_PATH = 0x80000A, 0x80000B, 0x800018, 0x800016
LATE_KINDS = (ADJUST, SHAPES, TEXT, 0x800011, 0x800009, TEXT_ON_PATH, 0x800015, 0x800014)
TEXT_ON_PATH_KINDS = (TEXT_ON_PATH, 0x800015, 0x800014)
KIND_OF_RECORD = {}


def colour_record(b, at):
    """A colour record is as long as its first byte says."""
    n = b[at]
    if n < 2 or at + n > len(b):
        raise Bad("colour record of length %d" % n)
    return at + n


def fill_record(b, at):
    mode = b[at]
    at = colour_record(b, at + 1)
    return at + 1, mode


def stroke_record(b, at):
    mode = b[at]
    at = colour_record(b, at + 7) + 4
    style = b[at]
    at += 1
    if style == 6:
        at += 4 + 4 * u32(b, at)
    return at, mode


def kind_extension(record, at, key, index_start, entries, depth, lines):
    """The end of the header extension of a late kind; one line about it."""
    if key == ADJUST:
        code = u32(record, at)
        at += 4
        blocks = sum(length for _, _, length in entries)
        # The LUT code may carry the mark 16 in its header: the sub-blocks
        # tell which form the writer used.
        if code == 15 and index_start - at - 4 == blocks and u32(record, at) == 16:
            at += 4
        lines.append("adjust %d %d" % (depth, code))
    elif key == SHAPES:
        at, fill = fill_record(record, at)
        at, stroke = stroke_record(record, at)
        lines.append("shape %d %d %d" % (depth, fill, stroke))
    elif key in (TEXT, 0x800011, 0x800009):
        size = {TEXT: 101, 0x800011: 77, 0x800009: 61}[key]
        lines.append("text %d %r %r" % (depth, f64(record, at) if key == TEXT else u32(record, at),
                                         f64(record, at + 8) if key == TEXT else u32(record, at + 4)))
        at += size
    else:
        if key != TEXT_ON_PATH:
            at += 4
        at += 16 if key == TEXT_ON_PATH else 32
        family, at = utf16(record, at)
        at += 9
        if key == 0x800014:
            at = colour_record(record, at)
        at += 29
        fill = stroke = -1
        if key != 0x800014:
            at, fill = fill_record(record, at)
            at, stroke = stroke_record(record, at)
        if key == TEXT_ON_PATH:
            at += 16
        lines.append("textpath %d %d %d %s" % (depth, fill, stroke, family))
    return at


def kind_block(kind, key, block, depth, lines):
    """The sub-blocks of late kinds, checked for their own lengths."""
    if kind == ADJUST and key == 34:
        lines.append("params %d %d" % (depth, len(block)))
        return True
    if key == 46 and (kind == SHAPES or kind in TEXT_ON_PATH_KINDS):
        if len(block) < 8:
            raise Bad("aspect block of %d bytes" % len(block))
        lines.append("aspect %d %g" % (depth, struct.unpack_from("<d", block, 0)[0]))
        return True
    if key == 38 and kind == SHAPES:
        count = u32(block, 68)
        path_list(block[68:], 4, [])
        lines.append("geometry %d %d" % (depth, count))
        return True
    if key == 7 and kind in (TEXT, 0x800011, 0x800009):
        n = u32(block, 0)
        html = zlib.decompress(block[4:]) if n else b""
        if len(html) != n:
            raise Bad("html of %d bytes announced as %d" % (len(html), n))
        lines.append("html %d %d" % (depth, n))
        return True
    if key == 6 and kind in (TEXT_ON_PATH, 0x800015, 0x800014):
        text, at = utf16(block, 0)
        if at != len(block):
            raise Bad("bytes after the text")
        lines.append("plaintext %d %s" % (depth, text))
        return True
    if key == 39 and kind in (TEXT_ON_PATH, 0x800015, 0x800014):
        name, count = doc_path(block, 4, [])
        lines.append("guide %d %d %s" % (depth, count, name))
        return True
    return False


def utf16(b, at):
    units = []
    while True:
        unit = u16(b, at)
        at += 2
        if unit == 0:
            break
        units.append(unit)
    return struct.pack("<%dH" % len(units), *units).decode("utf-16-le", "replace"), at


def doc_path(b, revision, lines):
    """A document path record: name, nine placement values, the path list."""
    name, at = utf16(b, 0)
    at += 8 * 8 + 4
    if at + 4 > len(b):
        raise Bad("document path header past end")
    path_list(b[at:], revision, lines)
    return name, u32(b, at)


DOC_PATH_REVISION = {40: 4, 39: 4, 42: 5, 41: 5}


def document_record(record, key, lines, refs):
    """A document record: header, then its metadata, profile, root group,
    selections and paths, which must fill the record up to its index."""
    entries, index_start = index_of(record)
    name, at = utf16(record, 0)
    w, h, cset = u32(record, at), u32(record, at + 4), u32(record, at + 8)
    ctype = struct.unpack_from("<b", record, at + 12)[0]
    active_sel = u32(record, at + 13)
    at += 17
    active_path = 0
    if key == 0x800017:
        active_path = u32(record, at)
        at += 4
    if sum(length for _, _, length in entries) != index_start - at:
        raise Bad("document sub-blocks do not fill the record")
    lines.append("document %d %d %x %d %d %d %s" % (w, h, cset, ctype, active_sel, active_path, name))
    for skey, offset, length in entries:
        body = record[at + offset:at + offset + length]
        if skey == 0x800004:
            metadata(body, "", lines, 0)
        elif skey == 3:
            size = u32(body, 0)
            icc = zlib.decompress(body[4:])
            if len(icc) != size:
                raise Bad("profile of %d bytes, %d stored" % (len(icc), size))
            lines.append("profile %d %s" % (size, icc[36:40].decode("latin-1")))
        elif skey == GROUP:
            layer_record(body, 0, lines, refs)
        elif skey == 0x80000e:
            sub, sub_start = index_of(body)
            sname, sat = utf16(body, 0)
            values = struct.unpack_from("<Iiiiiii", body, sat)
            sat += 28
            lines.append("selection %d %d %d %d %d %d %d %s" % (values + (sname,)))
            for ckey, coff, clen in sub:
                if ckey in (25, 2):
                    cw, ch, ct, (form, what) = channel_record(body[sat + coff:sat + coff + clen], ckey == 2)
                    if form == "tiles":
                        refs.extend(what)
                    lines.append("channel 0 %d %d %d %s" % (cw, ch, ct, form_text(form, what)))
        elif skey in DOC_PATH_REVISION:
            if key != 0x800017:
                continue
            pname, count = doc_path(body, DOC_PATH_REVISION[skey], lines)
            lines.append("docpath %d %d %s" % (skey, count, pname))
        else:
            lines.append("block 0 %x %d" % (skey, length))


def layers_main():
    path, out_path = sys.argv[2], sys.argv[3]
    lines = []
    try:
        layer_record(open(path, "rb").read(), 0, lines)
        lines.append("ok")
    except (Bad, IndexError, struct.error) as e:
        lines.append("error %s" % e)
    with open(out_path, "w", encoding="utf-8") as f:
        f.write("\n".join(lines) + "\n")


# Element widths of the fixed-size value codes.
VALUE_WIDTH = {1: 1, 2: 1, 3: 1, 4: 2, 5: 2, 6: 4, 7: 4, 8: 8, 9: 8, 10: 4, 11: 8}


def zero_terminated(b, at, unit):
    end = at
    while True:
        if end + unit > len(b):
            raise Bad("string without its zero")
        if b[end:end + unit] == bytes(unit):
            return b[at:end], end + unit
        end += unit


def metadata(record, path, lines, depth):
    """The value lines of a metadata block or section record."""
    if depth > 64:
        raise Bad("sections nested too deep")
    entries, start = index_of(record)
    name, base = zero_terminated(record, 0, 1)
    here = path + "/" + name.decode("latin-1") if depth else ""
    for key, offset, length in entries:
        body = record[base + offset:base + offset + length]
        if len(body) != length or base + offset + length > start:
            raise Bad("sub-block past the index")
        if key == 0x800005:
            metadata(body, here, lines, depth + 1)
        elif key == 4:
            vname, at = zero_terminated(body, 0, 1)
            word = u16(body, at)
            at += 2
            code, count = word & 0x7FFF, None
            if word & 0x8000:
                count, at = u16(body, at), at + 2
            elements = b""
            for _ in range(1 if count is None else count):
                if code in VALUE_WIDTH:
                    if at + VALUE_WIDTH[code] > len(body):
                        raise Bad("value past its record")
                    elements += body[at:at + VALUE_WIDTH[code]]
                    at += VALUE_WIDTH[code]
                elif code in (13, 14):
                    text, at = zero_terminated(body, at, 1 if code == 13 else 2)
                    elements += text
                elif code == 17:
                    n = u32(body, at)
                    if at + 4 + n > len(body):
                        raise Bad("byte array past its record")
                    elements += body[at + 4:at + 4 + n]
                    at += 4 + n
                else:
                    break  # colours and channels: not decoded here
            lines.append("value %s %s %d %s %s" % (here or "/", vname.decode("latin-1"), code,
                                                  "-" if count is None else count, elements.hex() or "-"))


def f64(b, at):
    if at + 8 > len(b):
        raise Bad("f64 past end at %d" % at)
    return struct.unpack_from("<d", b, at)[0]


def path_list(b, revision, lines):
    """A path list of one revision: one line per path, one per element."""
    at = 0
    count = u32(b, at)
    at += 4
    for _ in range(count):
        extra, start = 0, 0
        if revision >= 3:
            extra, start = u32(b, at), u32(b, at + 4)
            at += 8 + 16
        elif revision == 2:
            start = u32(b, at)
            at += 4
        if at + 2 > len(b):
            raise Bad("flags past end")
        op, closed = b[at], b[at + 1]
        at += 2
        winding = 0
        if revision >= 3:
            if at >= len(b):
                raise Bad("winding past end")
            winding = b[at]
            at += 1
        n = u32(b, at)
        at += 4
        elements = []
        for _ in range(n):
            x, y = f64(b, at), f64(b, at + 8)
            if at + 16 >= len(b):
                raise Bad("type past end")
            elements.append("element %r %r %d" % (x, y, b[at + 16]))
            at += 17
        if revision == 4:
            end = b.find(b"\0", at)
            if end < 0:
                raise Bad("payload without end")
            payload, at = b[at:end], end + 1
        elif revision >= 5:
            size = u32(b, at)
            if at + 4 + size > len(b):
                raise Bad("payload past end")
            payload, at = b[at + 4:at + 4 + size], at + 4 + size
        else:
            payload = b""
        lines.append("path %d %d %d %d %d %d %s" % (extra, start, op, closed, winding, n, payload.hex()))
        lines.extend(elements)
    if at != len(b):
        raise Bad("%d bytes after the list" % (len(b) - at))


def paths_main():
    revision, path, out_path = int(sys.argv[2]), sys.argv[3], sys.argv[4]
    lines = []
    try:
        path_list(open(path, "rb").read(), revision, lines)
        lines.append("ok")
    except (Bad, IndexError, struct.error) as e:
        lines.append("error %s" % e)
    with open(out_path, "w", encoding="utf-8") as f:
        f.write("\n".join(lines) + "\n")


def main():
    if sys.argv[1] == "--layers":
        layers_main()
        return
    if sys.argv[1] == "--paths":
        paths_main()
        return
    path, out_path = sys.argv[1], sys.argv[2]
    plane_keys = {int(k, 16) for k in sys.argv[3:]}
    lines = []
    try:
        data = open(path, "rb").read()
        if data[:8] != b"Ilvex\r\n\0":
            raise Bad("magic")
        top = data[8:]
        entries, _ = index_of(top)
        base = 2
        lines.append("blocks %d" % len(entries))
        tiles = []  # (codec, record bytes)
        for key, offset, length in entries:
            lines.append("block %x %d %d" % (key, offset, length))
            block = top[base + offset:base + offset + length]
            if len(block) != length:
                raise Bad("block past the end")
            if key in (30, 13):
                at, codec = 0, 2
                if key == 30:
                    codec, at = block[0], 1
                count = 0
                while at < len(block):
                    size = u16(block, at)
                    if size == 0 or at + 2 + size > len(block):
                        raise Bad("tile record size %d" % size)
                    tiles.append((codec, block[at + 2:at + 2 + size]))
                    at += 2 + size
                    count += 1
                lines.append("run %d %d" % (codec, count))
        planes = []
        for key, offset, length in entries:
            if key not in plane_keys:
                continue
            record = top[base + offset:base + offset + length]
            sub, _ = index_of(record)
            channel_set = u32(record, 0)
            lines.append("plane %x %x" % (key, channel_set))
            ids = [i for i in range(1, 31) if channel_set >> i & 1]
            subs = [e for e in sub if e[0] in (25, 2)]
            if len(subs) < len(ids):
                raise Bad("fewer channel records than channels")
            for cid, (skey, soff, slen) in zip(ids, subs):
                body = record[4 + soff:4 + soff + slen]
                w, h, ctype, (form, what) = channel_record(body, skey == 2)
                if form == "uniform":
                    lines.append("channel %d %d %d %d uniform %s" % (cid, w, h, ctype, what))
                else:
                    if any(r >= len(tiles) for r in what):
                        raise Bad("tile reference beyond the table")
                    lines.append("channel %d %d %d %d tiles %s" % (cid, w, h, ctype, " ".join(map(str, what))))
                    planes.append((ctype, what))
        for key, offset, length in entries:
            if key in (GROUP, 0x800017, 0x80000d):
                refs = []
                block = top[base + offset:base + offset + length]
                if key == GROUP:
                    layer_record(block, 0, lines, refs)
                else:
                    document_record(block, key, lines, refs)
                if any(r >= len(tiles) for r in refs):
                    raise Bad("tile reference beyond the table")
        for key, offset, length in entries:
            if key == 0x80000f:
                metadata(top[base + offset:base + offset + length], "", lines, 0)
        # Each tile at the element size of the channels that use it.
        widths = {}
        for ctype, refs in planes:
            for r in refs:
                widths.setdefault(r, ELEMENT[ctype])
        for k, (codec, rec) in enumerate(tiles):
            es = widths.get(k)
            if es is None:
                lines.append("tile %d %d %d unused" % (k, codec, len(rec)))
            elif len(rec) == es:
                lines.append("tile %d %d %d %08x" % (k, codec, len(rec), zlib.crc32(rec * TILE)))
            else:
                samples = decode_tile(codec, rec, es)
                if samples is None:
                    lines.append("tile %d %d %d lossy" % (k, codec, len(rec)))
                else:
                    lines.append("tile %d %d %d %08x" % (k, codec, len(rec), zlib.crc32(samples)))
        lines.append("ok")
    except (Bad, IndexError, struct.error, zlib.error) as e:
        lines.append("error %s" % e)
    with open(out_path, "w") as f:
        f.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
