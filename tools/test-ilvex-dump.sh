#!/bin/sh
# ilvex-dump prints the blocks of a small native file made here (a plane of
# one uniform and one tiled channel, a tile run of codec 0, a file-wide
# metadata block, a document with its own metadata and a layer tree of
# groups, a raster layer with a layer mask and an effect, groups nested
# past the readers' limit, a selection and a document path), the sample type
# of 8-bit, 16-bit and float projects, and refuses a file whose top-level
# index is damaged and a file of another kind.
# usage: test-ilvex-dump.sh ILVEX-DUMP
tool=$1
d=$(mktemp -d) || exit 1
trap 'rm -rf "$d"' EXIT
/usr/bin/python3 - "$d" <<'PY'
import struct, sys, zlib
def record(header, blocks):
    entries = b"".join(struct.pack("<II", k, len(b)) for k, b in blocks)
    crc = zlib.crc32(entries) if blocks else 0
    return header + b"".join(b for _, b in blocks) + entries + struct.pack("<II", crc, len(entries) + 4)
uniform = struct.pack("<IIbB", 100, 100, -1, 77) + b"\0"
tiled = struct.pack("<IIbB", 100, 100, -1, 0) + bytes([0, 1, 1, 0])
plane = record(struct.pack("<I", 0x6), [(25, uniform), (25, tiled)])
run = bytes([0]) + struct.pack("<H", 1) + b"\x07" + struct.pack("<H", 4096) + bytes(range(256)) * 16
meta = record(b"/\0", [(0x800005, record(b"STD\0", [
    (4, b"W\0" + struct.pack("<Hi", 6, 640)),
    (4, b"B\0" + struct.pack("<HI", 17, 3) + b"\0\1\2"),
    (4, b"D\0" + struct.pack("<HHdd", 0x800B, 2, 1.5, 2.5)),
    (4, b"X\0" + struct.pack("<H", 18) + b"zz")]))])
docmeta = record(b"/\0", [(0x800005, record(b"ILVEX\0", [
    (4, b"G\0" + struct.pack("<H", 14) + "ab".encode("utf-16-le") + b"\0\0")]))])
def utf16(text):
    return text.encode("utf-16-le") + b"\0\0"
def layer(lid, name, flags=1, mode=2, opacity=1.0, selected=0, blocks=()):
    header = struct.pack("<I", lid) + utf16(name) + struct.pack("<IIiiiiIIf", flags, 0, 0, 0, 0, 0, 0, mode, opacity)
    return record(header + bytes([0, 0, 255, 255, 0, 0, 255, 255, selected]), list(blocks))
overlay = bytes([0]) + struct.pack("<If", 2, 1.0) + bytes([14, 2]) + struct.pack("<fff", 0, 1, 0)
effects = record(b"", [(14, overlay)])
inner = layer(4, "Inner", mode=1)
outer = layer(3, "Outer", flags=0, mode=11, opacity=0.5, selected=1, blocks=[(0x800010, effects), (0x800006, inner)])
pixels = layer(5, "Pixels", blocks=[(26, struct.pack("<IIbB", 30, 20, -1, 77) + b"\x80"), (0x654321, b"??")])
deep = layer(200, "deepest", mode=1)
for lid in range(199, 129, -1):
    deep = layer(lid, "d", mode=1, blocks=[(0x800006, deep)])
root = layer(0, "", mode=1, blocks=[(0x800007, pixels), (0x800006, outer), (0x123457, b"x"), (0x800006, deep)])
sel = record(utf16("Sel") + struct.pack("<Iiiiiii", 1, 2, 3, 0, 0, 4, 4), [(2, struct.pack("<IIb", 4, 4, -1) + b"\xff")])
work = utf16("Work") + struct.pack("<ddfdddddd", 1.5, 2.0, 0.0, 1.0, 1.0, 0.0, 0.0, 0.0, 0.0) + struct.pack("<I", 0)
doc = record(utf16("Doc") + struct.pack("<IIIbII", 100, 50, 0x201c, -1, 0, 0),
             [(0x800004, docmeta), (0x800006, root), (0x80000e, sel), (40, work)])
top = record(b"\0\0", [(0x800001, plane), (0x123456, b"xyz"), (0x80000f, meta), (30, run), (0x800017, doc)])
open(sys.argv[1] + "/a.ilvex", "wb").write(b"Ilvex\r\n\0" + top)
rgb = record(struct.pack("<I", 0x1c), [(25, struct.pack("<IIbB", 300, 150, -1, 77) + bytes([v])) for v in (10, 20, 30)])
small = record(utf16("") + struct.pack("<IIIbII", 300, 150, 0x1c, -1, 0, 0), [(0x800006, layer(0, "", mode=1))])
open(sys.argv[1] + "/rgb.ilvex", "wb").write(b"Ilvex\r\n\0" + record(b"\0\0", [(0x800001, rgb), (0x800017, small)]))
# The same small project in each sample type: an 8-bit thumbnail plane, the
# composite and the document in the type.
for code, name, value in ((-1, "u8", b"\x40"), (-2, "u16", b"\x00\x40"), (-3, "float", struct.pack("<f", 0.25))):
    def flat(t, v):
        return record(struct.pack("<I", 0x1c), [(25, struct.pack("<IIbB", 8, 4, t, 77) + v) for _ in range(3)])
    project = record(utf16("") + struct.pack("<IIIbII", 8, 4, 0x1c, code, 0, 0), [(0x800006, layer(0, "", mode=1))])
    open("%s/%s.ilvex" % (sys.argv[1], name), "wb").write(b"Ilvex\r\n\0" + record(
        b"\0\0", [(0x800013, flat(-1, b"\x40")), (0x800001, flat(code, value)), (0x800017, project)]))
bad = bytearray(b"Ilvex\r\n\0" + top)
bad[-10] ^= 1
open(sys.argv[1] + "/bad.ilvex", "wb").write(bytes(bad))
PY
"$tool" "$d/a.ilvex" > "$d/out.txt" || { echo "dump failed"; cat "$d/out.txt"; exit 1; }
for want in "tile table: 2 tiles" "key 0x800001" "channel 1: 100x100 type u8, 4 tiles, uniform" \
            "channel 2: 100x100 type u8, 4 tiles" "codec 0 (plain): 2 tile records, 1 of them values" "key 0x123456" \
            'document "Doc" 100x50, channels 0x201c, type u8, active selection 0, active path 0' \
            "root group, PassThrough (1), opacity 1" 'raster layer "Pixels" id 5, Normal (2), opacity 1' \
            'group "Outer" id 3, Multiply (11), opacity 0.5, hidden, selected' \
            "effect ColorOverlay, Normal (2), opacity 1" 'group "Inner" id 4, PassThrough (1), opacity 1' \
            "layer mask 30x20 type u8 at (0, 0), 1 tiles, uniform" "key 0x654321" "key 0x123457" "error: groups nested deeper than 64" \
            'section "STD", 4 entries' 'value "W" code 6 (int32): 640' 'value "B" code 17 (byte array): 3 bytes 00 01 02' \
            'value "D" code 11 (float64), list of 2: 1.5, 2.5' 'value "X" code 18 (unknown): dropped' \
            'section "ILVEX", 1 entries' 'value "G" code 14 (UTF-16 string): "ab"' \
            'selection "Sel" flags 0x1 at (2, 3), bounds (0, 0, 4, 4), mask 4x4' \
            'path "Work" (key 40, id 1) at (1.5, 2), angle 0, scale 1 x 1, 0 paths, 0 elements'; do
    grep -q "$want" "$d/out.txt" || { echo "missing: $want"; cat "$d/out.txt"; exit 1; }
done
# Each plane's channels and the document say the sample type as stored; the
# thumbnail plane is named, 8-bit in every project.
for type in u8 u16 float; do
    "$tool" "$d/$type.ilvex" > "$d/$type.txt" || { echo "dump of the $type project failed"; exit 1; }
    for want in "key 0x800013 at 0, [0-9]* bytes (thumbnail)" "key 0x800001 at [0-9]*, [0-9]* bytes (composite)" \
                "document \"\" 8x4, channels 0x1c, type $type,"; do
        grep -q "$want" "$d/$type.txt" || { echo "$type project: missing $want"; cat "$d/$type.txt"; exit 1; }
    done
    [ "$(grep -c "channel [234]: 8x4 type u8, 1 tiles, uniform" "$d/$type.txt")" -ge 3 ] &&
        [ "$(grep -c "channel [234]: 8x4 type $type, 1 tiles, uniform" "$d/$type.txt")" -ge 3 ] ||
        { echo "$type project: channel types"; cat "$d/$type.txt"; exit 1; }
done
# The composite and the thumbnail (here the composite fitted into 256) as PNG files.
"$tool" "$d/rgb.ilvex" --composite "$d/c.png" --thumbnail "$d/t.png" > /dev/null || { echo "export failed"; exit 1; }
/usr/bin/python3 - "$d/c.png" "$d/t.png" <<'PY' || exit 1
import struct, sys
from PIL import Image
sizes = [Image.open(f).size for f in sys.argv[1:]]
if sizes != [(300, 150), (256, 128)]:
    sys.exit("exported sizes %s" % sizes)
if Image.open(sys.argv[1]).convert("RGB").getpixel((5, 5)) != (10, 20, 30):
    sys.exit("composite pixel %s" % (Image.open(sys.argv[1]).convert("RGB").getpixel((5, 5)),))
PY
# A composite written over the project itself: both outputs are read from
# the project before either is written, so the thumbnail is still made.
cp "$d/rgb.ilvex" "$d/p.ilvex"
"$tool" "$d/p.ilvex" --composite "$d/p.ilvex" --thumbnail "$d/pt.png" > /dev/null 2> "$d/err.txt" ||
    { echo "export over the input failed"; cat "$d/err.txt"; exit 1; }
/usr/bin/python3 - "$d/p.ilvex" "$d/pt.png" <<'PY' || exit 1
import sys
from PIL import Image
sizes = [Image.open(f).size for f in sys.argv[1:]]
if sizes != [(300, 150), (256, 128)]:
    sys.exit("outputs over the input: sizes %s" % sizes)
PY
if "$tool" "$d/bad.ilvex" > /dev/null 2> "$d/err.txt"; then echo "damaged index accepted"; exit 1; fi
grep -q "CRC error" "$d/err.txt" || { echo "no CRC error"; cat "$d/err.txt"; exit 1; }
if "$tool" "$0" > /dev/null 2>&1; then echo "a script accepted"; exit 1; fi
# Shape, text and text-on-path records of earlier revisions, from the
# fixture generator of the native tests.
/usr/bin/python3 "$(dirname "$0")/../tests/document/fileformat/make_native_fixtures.py" "$d/fix" || exit 1
"$tool" "$d/fix/oldlayers.ilvex" > "$d/old.txt" || { echo "dump of old layers failed"; cat "$d/old.txt"; exit 1; }
for want in 'text layer "text 800011" id 3' 'text box 120x40, angle 0, scale 1 1, shear 0 0, translation 3 4' \
            'text block: 34 bytes of HTML' 'path layer 7, font "DejaVu Sans" 12 pt' 'text "old text"' \
            'stroke on, width 6, pen 1, cap 0, join 128, opacity 100%' \
            'geometry of revision 2, angle 0, scale 1 1, shear 0 0, translation 0 0, 1 paths'; do
    grep -q "$want" "$d/old.txt" || { echo "missing: $want"; cat "$d/old.txt"; exit 1; }
done
exit 0
