#!/bin/sh
# imgconv with TIFF files: libtiff- and ImageMagick-written TIFFs convert to
# PNG with their pixels (checked against tiffcp's decode read by PIL),
# --info prints the TIFF's facts and directories, --thumbnail takes the
# reduced directory; saving .tif with each --compression, --planar, --mm
# and --quality gives files libtiff (tiffinfo, tiffcp) accepts with those
# layouts and our pixels, and prints the compression written; JPEG asked
# for any kind of image gives what the line says; bad option values exit
# with 2; damaged strips and BigTIFF are refused with their messages.
# usage: test-imgconv-tiff.sh IMGCONV
tool=$1
. "$(dirname "$0")/tool-test-lib.sh"

convert -size 40x30 gradient:red-blue -depth 8 -compress lzw "$dir/lzw.tif" \
    && convert -size 40x30 gradient:white-black -colorspace gray -depth 16 -compress zip "$dir/grey16.tif" \
    && convert -size 400x300 gradient:yellow-green -depth 8 "$dir/main.tif" \
    && convert -size 100x75 xc:magenta -depth 8 "$dir/small.tif" \
    && tiffcp "$dir/main.tif" "$dir/small.tif" "$dir/pages.tif" \
    && tiffset -d 1 -s 254 1 "$dir/pages.tif" || { echo "FAIL: no test images"; exit 1; }

# PIL's view of a TIFF after libtiff's tiffcp made it uncompressed.
same_as_libtiff() {
    tiffcp -c none "$1" "$dir/ref.tif" 2>/dev/null || { fail "tiffcp refuses $1"; return; }
    /usr/bin/python3 - "$dir/ref.tif" "$2" "$3" <<'PY' || fail "$2 differs from $1"
import sys
from PIL import Image
a, b, tol = Image.open(sys.argv[1]), Image.open(sys.argv[2]), int(sys.argv[3])
def samples(im):
    # 16-bit grey as 8-bit values; everything else as RGB.
    if im.mode.startswith("I"):
        return [(round(v / 257),) * 3 for v in im.getdata()]
    return list(im.convert("RGB").getdata())
if a.size != b.size:
    sys.exit("size %s != %s" % (a.size, b.size))
worst = max(abs(p - q) for pa, pb in zip(samples(a), samples(b)) for p, q in zip(pa, pb))
if worst > tol:
    sys.exit("largest difference %d" % worst)
PY
}

expect 0 "$dir/lzw.tif" "$dir/lzw.png" --info
same_as_libtiff "$dir/lzw.tif" "$dir/lzw.png" 0
for line in 'width: 40' 'height: 30' 'bitsPerSample: 8' 'colorModel: 2' '/TMP/IFD0/Compression: 5' \
            '/TMP/FileHints/FileFormat: TIFF' '/STD/Width: 40'; do
    grep -qxF "$line" "$dir/out" || fail "--info lacks '$line'"
done
expect 0 "$dir/grey16.tif" "$dir/grey16.png"
same_as_libtiff "$dir/grey16.tif" "$dir/grey16.png" 1
# An LZW strip with a code not yet in its table (500 as the fourth code)
# fails as damaged, as libtiff refuses it, and writes nothing.
cp "$dir/lzw.tif" "$dir/damaged.tif"
at=$(tiffdump "$dir/damaged.tif" | sed -n 's/.*StripOffsets (273) LONG (4) 1<\([0-9]*\)>.*/\1/p')
printf '\200\020\110\137\100' | dd of="$dir/damaged.tif" bs=1 seek="${at:-0}" conv=notrunc 2> /dev/null
tiffcp -c none "$dir/damaged.tif" "$dir/damaged-none.tif" 2> /dev/null && fail "libtiff takes the damaged strip"
expect 1 "$dir/damaged.tif" "$dir/damaged.png"
grep -q "Damaged file!" "$dir/err" || fail "no damaged-file message: $(cat "$dir/err")"
[ -e "$dir/damaged.png" ] && fail "a damaged file was converted"
# BigTIFF (tiffcp -8), which libtiff reads, is refused by name.
tiffcp -8 "$dir/lzw.tif" "$dir/big.tif" && tiffinfo "$dir/big.tif" > /dev/null 2>&1 || fail "tiffcp -8 made no BigTIFF"
expect 1 "$dir/big.tif" "$dir/big-out.png"
grep -q "BigTIFF is not supported!" "$dir/err" || fail "BigTIFF: $(cat "$dir/err")"
[ -e "$dir/big-out.png" ] && fail "a BigTIFF file was converted"

# A 64-pixel thumbnail comes from the 100-pixel reduced directory (magenta),
# a 300-pixel one from the main image.
expect 0 "$dir/pages.tif" "$dir/thumb.png" --thumbnail 64
[ "$(png_size "$dir/thumb.png")" = "64 48" ] || fail "thumbnail is $(png_size "$dir/thumb.png")"
/usr/bin/python3 -c "
import sys; from PIL import Image
p = Image.open(sys.argv[1]).convert('RGB').getpixel((32, 24))
sys.exit(0 if p[0] > 200 and p[1] < 40 and p[2] > 200 else 'thumbnail pixel %s is not magenta' % (p,))" \
    "$dir/thumb.png" || fail "64-pixel thumbnail not from the reduced directory"
expect 0 "$dir/pages.tif" "$dir/big.png" --thumbnail 300
[ "$(png_size "$dir/big.png")" = "300 225" ] || fail "thumbnail is $(png_size "$dir/big.png")"

# Saving: each compression, interleaved and planar, both byte orders; libtiff
# reads the layout back and tiffcp decodes our pixels (JPEG within 12). JPEG
# is always interleaved, and the line says so when per channel was asked.
for c in none:None:None lzw:LZW:LZW deflate:AdobeDeflate:Deflate packbits:PackBits:Pack\ bits jpeg:JPEG:JPEG; do
    name=${c%%:*}; rest=${c#*:}; scheme=${rest%%:*}; shown=${rest#*:}
    for layout in "" "--planar" "--mm" "--planar --mm"; do
        # shellcheck disable=SC2086
        expect 0 "$dir/lzw.tif" "$dir/s.tif" --compression "$name" --quality 90 $layout
        line="TIFF compression: $shown"
        case "$name $layout" in jpeg*--planar*) line="$line, interleaved (JPEG is not written per channel)" ;; esac
        [ "$(cat "$dir/out")" = "$line" ] || fail "$name $layout printed '$(cat "$dir/out")', not '$line'"
        tiffinfo "$dir/s.tif" >"$dir/info" 2>&1 || { fail "tiffinfo refuses $name $layout"; continue; }
        grep -q "Compression Scheme: $scheme" "$dir/info" || fail "$name $layout: $(grep Compression "$dir/info")"
        case "$name $layout" in
        jpeg*) grep -q "Planar Configuration: single image plane" "$dir/info" || fail "$name $layout not interleaved" ;;
        *--planar*) grep -q "Planar Configuration: separate image planes" "$dir/info" || fail "$name $layout not planar" ;;
        *) grep -q "Planar Configuration: single image plane" "$dir/info" || fail "$name $layout not interleaved" ;;
        esac
        order=$(hexbytes "$dir/s.tif" 0 2)
        case "$layout" in
        *--mm*) [ "$order" = 4d4d ] || fail "$name $layout is not big-endian" ;;
        *) [ "$order" = 4949 ] || fail "$name $layout is not little-endian" ;;
        esac
        tolerance=0; [ "$name" = jpeg ] && tolerance=12
        expect 0 "$dir/s.tif" "$dir/s.png"
        same_as_libtiff "$dir/s.tif" "$dir/s.png" "$tolerance"
        same_as_libtiff "$dir/s.tif" "$dir/lzw.png" "$tolerance"
    done
done

# --compression jpeg for every kind of image, interleaved and per channel:
# JPEG for 8-bit colours without transparency, Deflate for the rest, each
# printed on one line and found in the file's Compression tag; libtiff's
# tiffinfo -D and tiffcp -c none take every JPEG file, and a CMYK one
# decodes to the source's CMYK samples within 12.
convert -size 40x30 gradient:red-blue -alpha on -channel A -fx 'i/w' -depth 8 -compress none "$dir/rgba8.tif" \
    && convert -size 40x30 gradient:white-black -colorspace gray -depth 8 -compress none "$dir/gray8.tif" \
    && convert -size 40x30 gradient:white-black -colorspace gray -alpha on -channel A -fx 'j/h' -depth 8 \
        -compress none "$dir/graya8.tif" \
    && convert -size 40x30 gradient:red-blue -depth 16 -compress none "$dir/rgb16.tif" \
    && convert -size 40x30 gradient:red-blue -depth 32 -define quantum:format=floating-point -compress zip \
        "$dir/rgbfz.tif" && tiffcp -c none "$dir/rgbfz.tif" "$dir/rgbf.tif" \
    && convert -size 40x30 gradient:cyan-yellow -colorspace CMYK -depth 8 -compress none "$dir/cmyk8.tif" \
    && convert -size 40x30 gradient:cyan-yellow -colorspace CMYK -alpha on -channel A -fx 'i/w' -depth 8 \
        -compress none "$dir/cmyka8.tif" \
    || { echo "FAIL: no test images"; exit 1; }
for kind in lzw:JPEG rgba8:Deflate gray8:JPEG graya8:Deflate rgb16:Deflate grey16:Deflate rgbf:Deflate \
            cmyk8:JPEG cmyka8:Deflate; do
    src=${kind%%:*}; written=${kind#*:}
    for layout in "" "--planar"; do
        # shellcheck disable=SC2086
        expect 0 "$dir/$src.tif" "$dir/k.tif" --compression jpeg --quality 90 $layout
        line="TIFF compression: $written"
        if [ "$written" = Deflate ]; then
            line="$line (JPEG takes only 8-bit images without transparency)"
            code=8
        else
            [ -n "$layout" ] && line="$line, interleaved (JPEG is not written per channel)"
            code=7
        fi
        [ "$(cat "$dir/out")" = "$line" ] || fail "$src $layout printed '$(cat "$dir/out")', not '$line'"
        tiffdump "$dir/k.tif" | awk '/^Directory 1/ { exit } { print }' | grep -q "^Compression (259) SHORT (3) 1<$code>" \
            || fail "$src $layout: Compression tag is not $code"
        [ "$code" = 7 ] || continue
        tiffinfo -D "$dir/k.tif" >"$dir/info" 2>"$dir/info.err" || fail "tiffinfo -D refuses $src $layout"
        [ -s "$dir/info.err" ] && fail "tiffinfo -D on $src $layout: $(cat "$dir/info.err")"
        tiffcp -c none "$dir/k.tif" "$dir/plain.tif" 2>"$dir/cp.err" || fail "tiffcp refuses $src $layout"
        [ -s "$dir/cp.err" ] && fail "tiffcp on $src $layout: $(cat "$dir/cp.err")"
        [ "$src" = cmyk8 ] || continue
        /usr/bin/python3 - "$dir/cmyk8.tif" "$dir/plain.tif" <<'PY' || fail "CMYK JPEG ($layout) is not the source's CMYK"
import sys
from PIL import Image
a, b = Image.open(sys.argv[1]), Image.open(sys.argv[2])
if a.mode != "CMYK" or b.mode != "CMYK" or a.size != b.size:
    sys.exit("modes %s %s, sizes %s %s" % (a.mode, b.mode, a.size, b.size))
worst = max(abs(p - q) for pa, pb in zip(a.getdata(), b.getdata()) for p, q in zip(pa, pb))
if worst > 12:
    sys.exit("largest difference %d" % worst)
PY
    done
done

# Bad values of the TIFF options.
expect 2 "$dir/lzw.tif" "$dir/x.tif" --compression zip
expect 2 "$dir/lzw.tif" "$dir/x.tif" --quality 0
expect 2 "$dir/lzw.tif" "$dir/x.tif" --quality 101
expect 2 "$dir/lzw.tif" "$dir/x.tif" --compression

exit $status
