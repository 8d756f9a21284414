#!/bin/sh
# raw-info on synthetic DNGs: the identity and record lines, a mosaic PNG of
# the visible size whose samples equal the raw ones (unprocessed_raw), a
# thumbnail turned for display, and refusals of bad command lines and files.
# usage: test-raw-info.sh RAW_INFO DIR_OF_DNG_FIXTURES
tool=$1
fx=$2
d=$(mktemp -d) || exit 1
trap 'rm -rf "$d"' EXIT
"$tool" "$fx/rggb_16.dng" --mosaic "$d/m.png" > "$d/out.txt" || { echo "rggb failed"; cat "$d/out.txt"; exit 1; }
for want in "Camera: Ilvex Synthetic" "Image size: 64 x 48" "Sensor: Bayer" "CFA pattern: 0 1 1 2" \
            "Read: 64 x 48" "As shot:" "/TMP/FILTER_Raw/ColorTempAsShot"; do
    grep -q "$want" "$d/out.txt" || { echo "no '$want'"; cat "$d/out.txt"; exit 1; }
done
"$tool" "$fx/rggb_area.dng" > "$d/area.txt" || { echo "rggb_area failed"; exit 1; }
grep -q "Black levels: 256 260 264" "$d/area.txt" || { echo "black pattern not taken"; cat "$d/area.txt"; exit 1; }
grep -q "Margins: top 2 left 4" "$d/area.txt" || { echo "margins"; cat "$d/area.txt"; exit 1; }
cp "$fx/rggb_16.dng" "$d/r.dng"
unprocessed_raw -q "$d/r.dng" || exit 1
/usr/bin/python3 - "$d/m.png" "$d/r.dng.pgm" <<'PY' || exit 1
import struct, sys, zlib
def png16(path):
    b = open(path, "rb").read()
    pos, idat, w, h = 8, b"", 0, 0
    while pos < len(b):
        n, = struct.unpack(">I", b[pos:pos+4]); t = b[pos+4:pos+8]; c = b[pos+8:pos+8+n]
        if t == b"IHDR":
            w, h, depth, ctype = struct.unpack(">IIBB", c[:10])
            assert depth == 16, depth
        if t == b"IDAT": idat += c
        pos += 12 + n
    raw = zlib.decompress(idat)
    bpp = {2: 6, 6: 8}[ctype]
    stride = w * bpp
    rows, prev = [], bytearray(stride)
    for y in range(h):
        f = raw[y*(stride+1)]; line = bytearray(raw[y*(stride+1)+1:(y+1)*(stride+1)])
        for i in range(stride):
            a = line[i-bpp] if i >= bpp else 0; up = prev[i]; ul = prev[i-bpp] if i >= bpp else 0
            if f == 1: line[i] = (line[i] + a) & 255
            elif f == 2: line[i] = (line[i] + up) & 255
            elif f == 3: line[i] = (line[i] + (a + up) // 2) & 255
            elif f == 4:
                p = a + up - ul; pa, pb, pc = abs(p-a), abs(p-up), abs(p-ul)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else up if pb <= pc else ul)) & 255
        rows.append(bytes(line)); prev = line
    return w, h, bpp, rows
w, h, bpp, rows = png16(sys.argv[1])
pgm = open(sys.argv[2], "rb").read()
head = pgm.split(b"\n", 3)
rw, rh = map(int, head[1].split()); data = head[3]
assert (w, h) == (64, 48), (w, h)
for y in range(h):
    for x in range(w):
        c = (y % 2) * 2 + (x % 2); ch = [0, 1, 1, 2][c]
        v, = struct.unpack(">H", rows[y][x*bpp + 2*ch: x*bpp + 2*ch + 2])
        ref, = struct.unpack(">H", data[2*(y*rw+x): 2*(y*rw+x)+2])
        if v != ref:
            print("mosaic differs at", x, y, v, ref); sys.exit(1)
PY
"$tool" "$fx/orientation_6.dng" --thumb "$d/t.png" > /dev/null || { echo "thumb failed"; exit 1; }
dimension() {
    od -An -tu1 -j"$2" -N4 "$1" | awk '{ print (($1 * 256 + $2) * 256 + $3) * 256 + $4 }'
}
[ "$(dimension "$d/t.png" 16)x$(dimension "$d/t.png" 20)" = 32x48 ] || { echo "thumbnail not turned"; exit 1; }
"$tool" "$fx/rggb_12.dng" --thumb "$d/none.png" > /dev/null 2>&1 && { echo "a file without thumbnail gave one"; exit 1; }
test -e "$d/none.png" && { echo "a refused thumbnail wrote a file"; exit 1; }
printf 'not a raw file' > "$d/x.dng"
"$tool" "$d/x.dng" > /dev/null 2>&1 && { echo "a foreign file was read"; exit 1; }
"$tool" > /dev/null 2>&1 && { echo "no file accepted"; exit 1; }
"$tool" "$fx/rggb_12.dng" --bogus > /dev/null 2>&1 && { echo "unknown option accepted"; exit 1; }
exit 0
