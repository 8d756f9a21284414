#!/bin/sh
# tagdump prints the tree and the image list of a TIFF file and of a raw
# EXIF block, and turns a picture by an orientation: 6 exchanges width and
# height, 1 keeps them; a TIFF picture (plain, LZW, grey) turned by each of
# the eight orientations holds the pixels PIL's transposes give; bad command
# lines are refused without a file; a PNG is refused as neither a TIFF file
# nor an EXIF block, a missing file is named.
# usage: test-tagdump.sh TAGDUMP
tool=$1
d=$(mktemp -d) || exit 1
trap 'rm -rf "$d"' EXIT
printf 'II*\000\010\000\000\000\002\000\000\001\004\000\001\000\000\000\007\000\000\000\001\001\004\000\001\000\000\000\005\000\000\000\000\000\000\000' > "$d/a.tif"
"$tool" "$d/a.tif" > "$d/out.txt" || { echo "tiff failed"; exit 1; }
grep -q "ImageWidth" "$d/out.txt" || { echo "no ImageWidth"; cat "$d/out.txt"; exit 1; }
grep -q "/TMP/IFD0 page 0 7x5" "$d/out.txt" || { echo "no image list"; cat "$d/out.txt"; exit 1; }
printf 'Exif\000\000II*\000\010\000\000\000\001\000\017\001\002\000\004\000\000\000Cam\000\000\000\000\000' > "$d/b.exif"
"$tool" --exif "$d/b.exif" > "$d/exif.txt" || { echo "exif failed"; exit 1; }
grep -q "Make: Cam" "$d/exif.txt" || { echo "no Make"; cat "$d/exif.txt"; exit 1; }
/usr/bin/python3 -c '
import struct, sys, zlib
def chunk(t, b): return struct.pack(">I", len(b)) + t + b + struct.pack(">I", zlib.crc32(t + b))
rows = b"".join(b"\0" + bytes(range(r * 9, r * 9 + 9)) for r in range(2))
sys.stdout.buffer.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", 3, 2, 8, 2, 0, 0, 0))
                        + chunk(b"IDAT", zlib.compress(rows)) + chunk(b"IEND", b""))' > "$d/p.png"
dimension() {
    od -An -tu1 -j"$2" -N4 "$1" | awk '{ print (($1 * 256 + $2) * 256 + $3) * 256 + $4 }'
}
for o in 1 6 9; do
    "$tool" "$d/p.png" --orient $o "$d/o$o.png" > /dev/null || { echo "orientation $o failed"; exit 1; }
done
[ "$(dimension "$d/o6.png" 16)x$(dimension "$d/o6.png" 20)" = 2x3 ] || { echo "orientation 6 kept the size"; exit 1; }
[ "$(dimension "$d/o1.png" 16)x$(dimension "$d/o1.png" 20)" = 3x2 ] || { echo "orientation 1 changed the size"; exit 1; }
cmp -s "$d/o1.png" "$d/o9.png" || { echo "orientation 9 is no copy"; exit 1; }
/usr/bin/python3 - "$d" <<'PY' || { echo "no TIFF pictures"; exit 1; }
import sys
from PIL import Image
d = sys.argv[1]
rgb = Image.new("RGB", (5, 3))
rgb.putdata([(x * 50, y * 100, 7 + x * 11 + y * 23) for y in range(3) for x in range(5)])
rgb.save(d + "/plain.tif")
rgb.save(d + "/lzw.tif", compression="tiff_lzw")
grey = Image.new("L", (4, 3))
grey.putdata([x * 60 + y * 5 for y in range(3) for x in range(4)])
grey.save(d + "/grey.tif")
PY
for picture in plain lzw grey; do
    for o in 1 2 3 4 5 6 7 8; do
        "$tool" "$d/$picture.tif" --orient $o "$d/$picture$o.png" > /dev/null 2> "$d/err" ||
            { echo "$picture.tif orientation $o failed: $(cat "$d/err")"; exit 1; }
    done
done
/usr/bin/python3 - "$d" <<'PY' || exit 1
import sys
from PIL import Image
d = sys.argv[1]
T = Image.Transpose
# EXIF orientation -> the transpose that shows the stored picture upright.
turns = {1: None, 2: T.FLIP_LEFT_RIGHT, 3: T.ROTATE_180, 4: T.FLIP_TOP_BOTTOM, 5: T.TRANSPOSE,
         6: T.ROTATE_270, 7: T.TRANSVERSE, 8: T.ROTATE_90}
bad = 0
for picture in ("plain", "lzw", "grey"):
    source = Image.open("%s/%s.tif" % (d, picture)).convert("RGB")
    for o, turn in turns.items():
        want = source if turn is None else source.transpose(turn)
        got = Image.open("%s/%s%d.png" % (d, picture, o)).convert("RGB")
        if got.size != want.size or list(got.getdata()) != list(want.getdata()):
            print("%s.tif orientation %d: %s %s, expected %s %s"
                  % (picture, o, got.size, list(got.getdata())[:4], want.size, list(want.getdata())[:4]))
            bad = 1
sys.exit(bad)
PY
"$tool" "$d/a.tif" --orient 6 "$d/bad.png" 2>/dev/null && { echo "a TIFF without image data was read"; exit 1; }
test -e "$d/bad.png" && { echo "a refused line wrote a file"; exit 1; }
# A PNG is neither a TIFF file nor an EXIF block: said so, no empty tree.
for exif in "" --exif; do
    # shellcheck disable=SC2086
    "$tool" "$d/p.png" $exif > "$d/out.txt" 2> "$d/err.txt" && { echo "a PNG ${exif:+($exif) }read as tags"; exit 1; }
    grep -qxF "tagdump: $d/p.png is not a TIFF file or EXIF block" "$d/err.txt" ||
        { echo "PNG ${exif:+($exif) }: $(cat "$d/err.txt")"; exit 1; }
    [ -s "$d/out.txt" ] && { echo "PNG ${exif:+($exif) }: printed $(cat "$d/out.txt")"; exit 1; }
done
"$tool" "$d/missing.tif" 2> "$d/err.txt" && { echo "a missing file read"; exit 1; }
grep -qxF "tagdump: $d/missing.tif: No such file or directory" "$d/err.txt" || { echo "missing: $(cat "$d/err.txt")"; exit 1; }
exit 0
