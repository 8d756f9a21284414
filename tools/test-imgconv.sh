#!/bin/sh
# imgconv converts a PNG through the format registry (also to a project
# and back): the saved file holds
# the same pixels (checked with PIL), --info lists the image facts and the
# metadata, --thumbnail and --reduce give the smaller images with the pixels
# they sample (JPEG's the ones djpeg gives at that scale; BMP and TGA every
# f-th pixel), Radiance files load only with --hdr; bad files fail with the
# reader's message (a RAW file LibRaw cannot unpack with LibRaw's reason), a
# file of a format behind an option names that option, a file that cannot be
# opened is named; bad lines fail with 2, a bare start with 1; --psd is taken
# anywhere on a save line; --svg --dump prints the SVG reader's trees; a
# conversion without XDG_RUNTIME_DIR says nothing.
# usage: test-imgconv.sh IMGCONV
tool=$1
. "$(dirname "$0")/tool-test-lib.sh"

/usr/bin/python3 - "$dir" <<'PY' || { echo "FAIL: no test images"; exit 1; }
import struct, sys, zlib
d = sys.argv[1]
def chunk(t, b): return struct.pack(">I", len(b)) + t + b + struct.pack(">I", zlib.crc32(t + b) & 0xffffffff)
def png(w, h, ct, pixel, extra=b""):
    n = {0: 1, 2: 3, 4: 2, 6: 4}[ct]
    rows = b"".join(b"\0" + bytes(v for x in range(w) for v in pixel(x, y)) for y in range(h))
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, ct, 0, 0, 0)) + extra
            + chunk(b"IDAT", zlib.compress(rows)) + chunk(b"IEND", b""))
phys = chunk(b"pHYs", struct.pack(">IIB", 3780, 3780, 1))
open(d + "/rgba.png", "wb").write(png(10, 7, 6, lambda x, y: (x * 20, y * 30, (x * y) % 256, 255 - x), phys))
open(d + "/grey.png", "wb").write(png(9, 9, 0, lambda x, y: ((x * 7 + y * 11) % 256,)))
broken = bytearray(png(4, 4, 0, lambda x, y: (x,)))
broken[29] ^= 0xff  # the IHDR CRC
open(d + "/broken.png", "wb").write(bytes(broken))
open(d + "/text.png", "wb").write(b"not an image at all")
from PIL import Image
img = Image.new("RGB", (33, 21))
img.putdata([((x * 8) % 256, (y * 12) % 256, (x * y) % 256) for y in range(21) for x in range(33)])
img.save(d + "/photo.jpg", quality=90)
small = Image.new("RGB", (9, 9))
small.putdata([((x * 28) % 256, (y * 28) % 256, (x * y * 3) % 256) for y in range(9) for x in range(9)])
small.save(d + "/small.bmp")
small.save(d + "/small.tga")
# A 32 x 32 CFA DNG of 16-bit samples whose one strip starts far past the end
# of the file: LibRaw identifies it, its unpack then meets the end.
entries = [(254, 4, [0]), (256, 4, [32]), (257, 4, [32]), (258, 3, [16]), (259, 3, [1]), (262, 3, [32803]),
           (271, 2, b"Ilvex\0"), (272, 2, b"Synthetic\0"), (273, 4, [0x7FFF0000]), (277, 3, [1]),
           (278, 4, [32]), (279, 4, [32 * 32 * 2]), (284, 3, [1]), (33421, 3, [2, 2]), (33422, 1, [0, 1, 1, 2]),
           (50706, 1, [1, 4, 0, 0]), (50707, 1, [1, 1, 0, 0]), (50708, 2, b"Ilvex Synthetic\0"), (50717, 4, [65535])]
extra_at = 8 + 2 + 12 * len(entries) + 4
ifd, extra = struct.pack("<H", len(entries)), b""
for tag, kind, values in entries:
    data = bytes(values) if kind in (1, 2) else b"".join(struct.pack("<" + {3: "H", 4: "I"}[kind], v) for v in values)
    if len(data) <= 4:
        ifd += struct.pack("<HHI", tag, kind, len(values)) + data.ljust(4, b"\0")
    else:
        ifd += struct.pack("<HHII", tag, kind, len(values), extra_at + len(extra))
        extra += data + b"\0" * (len(data) % 2)
open(d + "/past.dng", "wb").write(b"II*\0" + struct.pack("<I", 8) + ifd + struct.pack("<I", 0) + extra)
# A flat Radiance file (rows below 8 pixels are stored flat): 3 x 2 pixels.
open(d + "/sky.hdr", "wb").write(b"#?RADIANCE\nFORMAT=32-bit_rle_rgbe\n\n-Y 2 +X 3\n"
                                  + bytes([128, 64, 32, 129, 10, 200, 90, 128] * 3)[:24])
PY

# Pixels of two files compared with PIL: the second sampled every f-th pixel of the first.
same_pixels() {
    /usr/bin/python3 - "$1" "$2" "$3" <<'PY'
import sys
from PIL import Image
a, b, f = Image.open(sys.argv[1]), Image.open(sys.argv[2]), int(sys.argv[3])
a = a.convert("RGBA"); b = b.convert("RGBA")
w, h = (a.width + f - 1) // f, (a.height + f - 1) // f
if b.size != (w, h):
    sys.exit("size %s, expected %s" % (b.size, (w, h)))
for y in range(h):
    for x in range(w):
        if a.getpixel((x * f, y * f)) != b.getpixel((x, y)):
            sys.exit("pixel %d,%d: %s != %s" % (x, y, a.getpixel((x * f, y * f)), b.getpixel((x, y))))
PY
}

expect 0 "$dir/rgba.png" "$dir/out.png"
is_png "$dir/out.png" && { same_pixels "$dir/rgba.png" "$dir/out.png" 1 || fail "conversion changed pixels"; }
expect 0 "$dir/grey.png" "$dir/grey-out.png"
is_png "$dir/grey-out.png" && { same_pixels "$dir/grey.png" "$dir/grey-out.png" 1 || fail "grey conversion changed pixels"; }

expect 0 "$dir/rgba.png" "$dir/info.png" --info
for line in "width: 10" "height: 7" "bitsPerSample: 8" "channels: 4" "colorModel: 2" "/STD/Width: 10" \
            "/STD/ResolutionUnit: 2" "/STD/XResolution: 96.012" "/TMP/FileHints/FileFormat: PNG"; do
    grep -qx "$line" "$dir/out" || fail "--info lacks '$line'"
done

expect 0 "$dir/rgba.png" "$dir/thumb.png" --thumbnail 4
[ "$(png_size "$dir/thumb.png")" = "4 3" ] || fail "thumbnail is $(png_size "$dir/thumb.png")"

for f in 2 4 8; do
    expect 0 "$dir/grey.png" "$dir/reduced$f.png" --reduce $f
    is_png "$dir/reduced$f.png" && { same_pixels "$dir/grey.png" "$dir/reduced$f.png" $f || fail "--reduce $f"; }
done

# The JPEG bridge's scaled decode gives djpeg's pixels at that scale.
for f in 2 4 8; do
    expect 0 "$dir/photo.jpg" "$dir/photo$f.png" --reduce $f
    djpeg -scale 1/$f -outfile "$dir/djpeg$f.ppm" "$dir/photo.jpg" || fail "djpeg 1/$f"
    is_png "$dir/photo$f.png" && { same_pixels "$dir/djpeg$f.ppm" "$dir/photo$f.png" 1 || fail "jpeg --reduce $f"; }
done
for f in 2 4; do
    for kind in bmp tga; do
        expect 0 "$dir/small.$kind" "$dir/small-$kind$f.png" --reduce $f
        is_png "$dir/small-$kind$f.png" && { same_pixels "$dir/small.$kind" "$dir/small-$kind$f.png" $f || fail "$kind --reduce $f"; }
    done
done

# An image becomes a one-layer project, and the project flattens back.
expect 0 "$dir/rgba.png" "$dir/rgba.ilvex"
expect 0 "$dir/rgba.ilvex" "$dir/from-project.png" --info
is_png "$dir/from-project.png" && { same_pixels "$dir/rgba.png" "$dir/from-project.png" 1 || fail "project round trip changed pixels"; }
for line in "width: 10" "height: 7" "channels: 4" "/TMP/FileHints/FileFormat: Ilvex"; do
    grep -qx "$line" "$dir/out" || fail "--info of a project lacks '$line'"
done
expect 0 "$dir/rgba.ilvex" "$dir/project-thumb.png" --thumbnail 4
[ "$(png_size "$dir/project-thumb.png")" = "4 3" ] || fail "project thumbnail is $(png_size "$dir/project-thumb.png")"

expect 1 "$dir/sky.hdr" "$dir/sky.png"
expect 0 "$dir/sky.hdr" "$dir/sky.png" --hdr
[ "$(png_size "$dir/sky.png")" = "3 2" ] || fail "hdr conversion is $(png_size "$dir/sky.png")"

# --psd stands anywhere on a save line, as the other format options do:
# the three orders write the same picture (PIL reads the files; the bytes
# differ in the profile's creation time).
for order in "--psd $dir/rgba.png $dir/first.psd" "$dir/rgba.png --psd $dir/middle.psd" \
             "$dir/rgba.png $dir/last.psd --psd"; do
    # shellcheck disable=SC2086
    expect 0 $order
done
[ "$(hexbytes "$dir/last.psd" 0 4)" = "38425053" ] || fail "--psd last wrote no PSD file"
/usr/bin/python3 - "$dir" <<'PY' || fail "the place of --psd changed the picture"
import sys
from PIL import Image
d = sys.argv[1]
pictures = [list(Image.open("%s/%s.psd" % (d, n)).convert("RGBA").getdata()) for n in ("first", "middle", "last")]
source = list(Image.open(d + "/rgba.png").convert("RGBA").getdata())
if pictures[0] != pictures[1] or pictures[0] != pictures[2]:
    sys.exit("the three PSD files hold different pictures")
# The merged image PIL reads holds the colours over white where a pixel is
# partly transparent, as other readers expect; the alpha is the source's.
def over_white(p):
    r, g, b, a = p
    if a in (0, 255):
        return p
    return tuple(round((c * a + 255 * (255 - a)) / 255) for c in (r, g, b)) + (a,)
expected = [over_white(p) for p in source]
bad = [(p, q) for p, q in zip(pictures[0], expected)
       if p[3] != q[3] or (q[3] and max(abs(x - y) for x, y in zip(p[:3], q[:3])) > 1)]
sys.exit("the PSD files do not hold rgba.png: %r" % bad[:3] if bad else 0)
PY
# A file of a format behind an option, without it, names the option: the
# input by its content (the names end in .dat), the output by its suffix;
# with the option the same line works.
printf '<svg xmlns="http://www.w3.org/2000/svg" width="8" height="6"><rect width="8" height="6" fill="red"/></svg>' \
    >"$dir/picture.svg"
expect 0 "$dir/rgba.png" "$dir/picture.odi" --odi
while read -r fixture flag kind; do
    cp "$dir/$fixture" "$dir/$fixture.dat"
    expect 1 "$dir/$fixture.dat" "$dir/flagless.png"
    grep -qxF "imgconv: $dir/$fixture.dat is $kind: add $flag to read it" "$dir/err" ||
        fail "$fixture without $flag: $(cat "$dir/err")"
    expect 0 "$dir/$fixture.dat" "$dir/flagged.png" "$flag"
done <<'ROWS'
first.psd --psd a PSD file
sky.hdr --hdr a Radiance HDR file
picture.svg --svg an SVG file
picture.odi --odi an OpenDocument image
ROWS
while read -r suffix flag kind; do
    expect 1 "$dir/rgba.png" "$dir/out.$suffix"
    grep -qxF "imgconv: $dir/out.$suffix is $kind: add $flag to write it" "$dir/err" ||
        fail ".$suffix without $flag: $(cat "$dir/err")"
    test -e "$dir/out.$suffix" && fail ".$suffix without $flag wrote a file"
    expect 0 "$dir/rgba.png" "$dir/out.$suffix" "$flag"
    [ -s "$dir/out.$suffix" ] || fail ".$suffix with $flag wrote nothing"
done <<'ROWS'
pdf --pdf a PDF file
hdr --hdr a Radiance HDR file
svg --svg an SVG file
psd --psd a PSD file
psb --psd a PSB file
odi --odi an OpenDocument image
ROWS
# The options that switch a format on combine, in any order: a PSD becomes
# a PDF, ODI, HDR or SVG file, and an SVG drawing a PSD; without the second
# option the words are the hint.
while read -r suffix flag kind; do
    rm -f "$dir/first-out.$suffix"
    expect 1 --psd "$dir/first.psd" "$dir/first-out.$suffix"
    grep -qxF "imgconv: $dir/first-out.$suffix is $kind: add $flag to write it" "$dir/err" ||
        fail "PSD to .$suffix without $flag: $(cat "$dir/err")"
    expect 0 "$flag" "$dir/first.psd" "$dir/first-out.$suffix" --psd
    [ -s "$dir/first-out.$suffix" ] || fail "PSD to .$suffix with --psd and $flag wrote nothing"
done <<'ROWS'
pdf --pdf a PDF file
odi --odi an OpenDocument image
hdr --hdr a Radiance HDR file
svg --svg an SVG file
ROWS
expect 0 --svg "$dir/picture.svg" "$dir/picture-out.psd" --psd
[ -s "$dir/picture-out.psd" ] || fail "SVG to PSD with --svg and --psd wrote nothing"
# --help shows every form, so every option the tool takes.
expect 0 --help
for option in --thumbnail --info --reduce --hdr --pdf --odi --compression --quality --planar --mm --svg --dump \
              --svg-links --psd --preview --layers --psd-descriptor --engine-data; do
    grep -q -- "$option\b" "$dir/out" || fail "--help does not show $option"
done
[ -s "$dir/err" ] && fail "--help wrote to standard error: $(cat "$dir/err")"
# A file that cannot be opened is named with the reason.
expect 1 "$dir/missing.png" "$dir/x.png"
grep -qxF "imgconv: $dir/missing.png: No such file or directory" "$dir/err" || fail "missing input: $(cat "$dir/err")"
expect 1 "$dir/rgba.png" "$dir/no-folder/x.png"
grep -q "^imgconv: $dir/no-folder/x.png: " "$dir/err" || fail "unwritable output: $(cat "$dir/err")"
for form in --svg --layers --psd; do
    expect 1 $form "$dir/missing.png" "$dir/x.png"
    grep -qF "$dir/missing.png: No such file or directory" "$dir/err" || fail "$form, missing input: $(cat "$dir/err")"
done

expect 1 "$dir/broken.png" "$dir/x.png"
grep -q "CRC error!" "$dir/err" || fail "no CRC message: $(cat "$dir/err")"
test -e "$dir/x.png" && fail "a failed load wrote a file"
expect 1 "$dir/text.png" "$dir/x.png"
expect 1 "$dir/missing.png" "$dir/x.png"
expect 1 "$dir/rgba.png" "$dir/x.unknown"
expect 1
expect 2 "$dir/rgba.png"
expect 2 "$dir/rgba.png" "$dir/x.png" --reduce 3
expect 2 "$dir/rgba.png" "$dir/x.png" --thumbnail 0
# --svg anywhere on the line leaves --thumbnail and --reduce as they are;
# a drawing has neither, and says so.
expect 0 --svg "$dir/rgba.png" "$dir/svg-thumb.png" --thumbnail 4
[ "$(png_size "$dir/svg-thumb.png")" = "4 3" ] || fail "thumbnail with --svg is $(png_size "$dir/svg-thumb.png")"
printf '%s' "<svg xmlns='http://www.w3.org/2000/svg' width='8' height='8'><rect width='8' height='8'/></svg>" > "$dir/d.svg"
expect 1 --svg "$dir/d.svg" "$dir/d-thumb.png" --thumbnail 4
grep -q "the format of .*d.svg has no thumbnail" "$dir/err" || fail "drawing thumbnail said: $(cat "$dir/err")"
expect 1 --svg "$dir/d.svg" "$dir/d-half.png" --reduce 2
grep -q "the format of .*d.svg has no reduced decode" "$dir/err" || fail "drawing reduce said: $(cat "$dir/err")"
expect 2 "$dir/rgba.png" "$dir/x.png" --bogus

# The SVG reader's dump: XML values with their kinds, parsed nodes with their
# matrices and parsed values; a file it cannot read fails with its message
# (an unclosed element: the place where the document ends too early).
printf '<svg><g transform="translate(3 4)"><path id="p" d="M0 0 L10 0" fill="red"/></g></svg>' > "$dir/a.svg"
expect 0 --svg --dump "$dir/a.svg"
for line in '      @transform = bytes "translate(3 4)"' '    matrix [1 0 0 1 3 4] cumulative [1 0 0 1 3 4]' \
            '      attribute d = list[2] M 0,0 L 10,0' '      property fill = colour #ff0000'; do
    grep -qxF "$line" "$dir/out" || fail "--svg --dump lacks '$line'"
done
printf '<svg><g>' > "$dir/open.svg"
expect 1 --svg --dump "$dir/open.svg"
grep -qF "Not well-formed XML at line 1, column 9: Premature end of document." "$dir/err" ||
    fail "no place for an unclosed SVG: $(cat "$dir/err")"
expect 2 --dump "$dir/a.svg"
# Camera RAW input (a synthetic DNG of the RAW fuzz seeds): loads as the
# developed 16-bit image, --info adds the development parameters and the
# RAW sections, --thumbnail gives the embedded preview; RAW is load only.
seed="$(dirname "$0")/../fuzz/raw_file/corpus/jpeg_preview.dng"
cp "$seed" "$dir/photo.dng"
expect 0 "$dir/photo.dng" "$dir/raw.png" --info
[ "$(png_size "$dir/raw.png")" = "64 48" ] || fail "RAW conversion is $(png_size "$dir/raw.png")"
for line in '/TMP/FILTER_Raw/Make: Ilvex' '/STD/Model: Synthetic' '/EXIF/make: Ilvex' 'width: 64'; do
    grep -qxF "$line" "$dir/out" || fail "RAW --info lacks '$line'"
done
grep -q '^/TMP/LensInfo/makernotes/' "$dir/out" || fail "RAW --info lacks the lens sections"
expect 0 "$dir/photo.dng" "$dir/rawthumb.png" --thumbnail 64
[ "$(png_size "$dir/rawthumb.png")" = "64 42" ] || fail "RAW thumbnail is $(png_size "$dir/rawthumb.png")"
expect 1 "$dir/rgba.png" "$dir/x.nef"
# A RAW file that fails in LibRaw: the error line says why, not just "imgconv:".
for option in "" "--thumbnail 32"; do
    # shellcheck disable=SC2086
    expect 1 "$dir/past.dng" "$dir/past.png" $option
    line=$(tail -n 1 "$dir/err")
    [ "$line" = "imgconv: Read error! (unpack: Input/output error)" ] ||
        fail "a DNG whose strip lies past the end ${option:+($option) }ends with '$line'"
done
# Without XDG_RUNTIME_DIR (cron jobs, remote shells, containers) a conversion
# says nothing: the tool needs no runtime folder.
env -u XDG_RUNTIME_DIR "$tool" "$dir/rgba.png" "$dir/no-runtime.png" >"$dir/out" 2>"$dir/err" ||
    fail "a conversion without XDG_RUNTIME_DIR -> exit $?"
[ -s "$dir/err" ] && { fail "a conversion without XDG_RUNTIME_DIR says something:"; cat "$dir/err"; }
exit $status
