#!/bin/sh
# tiffread prints the decoded fields of TIFF files that ImageMagick writes
# (strips and tiles, chunky and planar, both byte orders), and they agree
# with what libtiff's tiffinfo reports; its PNGs hold the pixels ImageMagick
# decodes, at 8 or 16 bits (float at 16); --reduce and --ifd pick pixels and directory, --preview
# writes the full plane and the preview; bad
# command lines and damaged files are refused without an output file;
# LZW, deflate and PackBits files name their codec and load ImageMagick's pixels;
# floats under both predictors load them too, and an LZW strip with a code
# not yet in its table is refused as damaged, as libtiff refuses it, and
# BigTIFF is refused by name.
# usage: test-tiffread.sh TIFFREAD
tool=$1
d=$(mktemp -d) || exit 1
trap 'rm -rf "$d"' EXIT
command -v convert > /dev/null && command -v tiffinfo > /dev/null || { echo "convert or tiffinfo missing: skipped"; exit 0; }

field() { grep "^$1: " "$2" | head -1 | sed "s/^$1: //"; }
# tiffinfo's "Image Width: 17 Image Length: 9" and friends.
libtiff() { tiffinfo "$2" 2>/dev/null | grep -o "$1: [0-9]*" | head -1 | sed 's/.*: //'; }

check() { # name file expected-tiled expected-planar
    "$tool" "$2" --info > "$d/info.txt" || { echo "$1: tiffread failed"; exit 1; }
    for pair in "imageWidth:Image Width" "imageLength:Image Length" "bitsPerSample:Bits/Sample" \
                "samplesPerPixel:Samples/Pixel"; do
        ours=$(field "${pair%%:*}" "$d/info.txt")
        theirs=$(libtiff "${pair#*:}" "$2")
        [ "$ours" = "$theirs" ] || { echo "$1: ${pair%%:*} $ours, tiffinfo $theirs"; cat "$d/info.txt"; exit 1; }
    done
    [ "$(field tiled "$d/info.txt")" = "$3" ] || { echo "$1: tiled"; cat "$d/info.txt"; exit 1; }
    [ "$(field planarConfig "$d/info.txt")" = "$4" ] || { echo "$1: planar"; cat "$d/info.txt"; exit 1; }
    if [ "$3" = 1 ]; then
        [ "$(field tileWidth "$d/info.txt")" = "$(libtiff 'Tile Width' "$2")" ] || { echo "$1: tile width"; exit 1; }
    fi
}

convert -size 17x9 gradient:red-blue -depth 8 -compress none "$d/rgb.tif" || exit 1
check "8-bit RGB strips" "$d/rgb.tif" 0 1
convert -size 40x33 gradient: -colorspace Gray -depth 16 -compress none -define tiff:endian=msb "$d/gray.tif" || exit 1
check "16-bit gray MM" "$d/gray.tif" 0 1
[ "$(field byteOrder "$d/info.txt")" = MM ] || { echo "not big-endian"; exit 1; }
convert -size 50x20 gradient:green-white -depth 8 -compress none -define tiff:tile-geometry=16x16 "$d/tiles.tif" || exit 1
check "tiles" "$d/tiles.tif" 1 1
convert -size 9x7 gradient:red-black -depth 8 -compress none -interlace plane "$d/planar.tif" || exit 1
check "planar" "$d/planar.tif" 0 2

# The pixels: tiffread's PNG holds what ImageMagick decodes from the TIFF,
# 8-bit for 8-bit files and 16-bit for 16-bit ones.
pixels() { # name tiff depth
    "$tool" "$2" "$d/out.png" || { echo "$1: no PNG"; exit 1; }
    [ "$(od -An -tu1 -j24 -N1 "$d/out.png" | tr -d ' ')" = "$3" ] || { echo "$1: PNG depth"; exit 1; }
    convert "$2" -depth "$3" rgb:"$d/theirs.rgb" && convert "$d/out.png" -alpha off -depth "$3" rgb:"$d/ours.rgb" || exit 1
    cmp -s "$d/theirs.rgb" "$d/ours.rgb" || { echo "$1: pixels differ from ImageMagick's"; exit 1; }
}
pixels "8-bit RGB" "$d/rgb.tif" 8
pixels "16-bit gray" "$d/gray.tif" 16
pixels "tiles" "$d/tiles.tif" 8
pixels "planar" "$d/planar.tif" 8
convert -size 13x7 gradient:red-blue -define quantum:format=floating-point -depth 32 -define tiff:predictor=1 \
    -compress none "$d/float.tif" 2> /dev/null
pixels "32-bit float" "$d/float.tif" 16
# The same floats under libtiff's Predictor 2 and floating-point Predictor 3.
for c in zip:2 lzw:3 zip:3; do
    tiffcp -c "$c" "$d/float.tif" "$d/predicted.tif" || exit 1
    pixels "32-bit float $c" "$d/predicted.tif" 16
done
"$tool" "$d/rgb.tif" "$d/half.png" --reduce 2 || { echo "--reduce 2 failed"; exit 1; }
[ "$(od -An -tu1 -j16 -N8 "$d/half.png" | tr -s ' ')" = " 0 0 0 9 0 0 0 5" ] || { echo "--reduce 2 size"; exit 1; }

# Compressed files: --info names the codec, the pixels are ImageMagick's.
for pair in "LZW:TiffLZWCodec" "Zip:TiffZipCodec" "RLE:TiffPackBitsCodec"; do
    convert -size 23x11 gradient:red-blue -depth 8 -compress "${pair%%:*}" "$d/c.tif" || exit 1
    "$tool" "$d/c.tif" --info > "$d/c.txt" || { echo "${pair%%:*}: tiffread failed"; exit 1; }
    [ "$(field codec "$d/c.txt")" = "${pair#*:}" ] || { echo "${pair%%:*}: codec"; cat "$d/c.txt"; exit 1; }
    pixels "${pair%%:*}" "$d/c.tif" 8
done
"$tool" "$d/rgb.tif" --info | grep -qx "codec: TiffCodec" || { echo "uncompressed codec"; exit 1; }

# --preview N: the full plane and the preview of the limit (17 x 9 at the
# limit 8 gives r = 2: 9 x 5), the preview pixels those of the full plane.
"$tool" "$d/rgb.tif" "$d/full.png" --preview 8 "$d/small.png" || { echo "--preview failed"; exit 1; }
[ "$(od -An -tu1 -j16 -N8 "$d/full.png" | tr -s ' ')" = " 0 0 0 17 0 0 0 9" ] || { echo "--preview full size"; exit 1; }
[ "$(od -An -tu1 -j16 -N8 "$d/small.png" | tr -s ' ')" = " 0 0 0 9 0 0 0 5" ] || { echo "--preview size"; exit 1; }
cmp -s "$d/small.png" "$d/half.png" || { convert "$d/small.png" rgba:"$d/small.rgba" && convert "$d/half.png" rgba:"$d/half.rgba" &&
    cmp -s "$d/small.rgba" "$d/half.rgba"; } || { echo "--preview pixels differ from --reduce 2"; exit 1; }
"$tool" "$d/rgb.tif" "$d/full.png" --preview 8 2> /dev/null; [ $? = 2 ] || { echo "--preview without its file"; exit 1; }

# Two pages: --ifd 1 is the second.
convert -size 7x5 xc:red -size 3x2 xc:blue -depth 8 -compress none "$d/pages.tif" || exit 1
"$tool" "$d/pages.tif" --ifd 1 --info > "$d/p1.txt" || { echo "--ifd 1 failed"; exit 1; }
[ "$(field imageWidth "$d/p1.txt")x$(field imageLength "$d/p1.txt")" = 3x2 ] || { echo "--ifd 1 read"; cat "$d/p1.txt"; exit 1; }
"$tool" "$d/pages.tif" --ifd 2 --info > /dev/null 2>&1; [ $? = 1 ] || { echo "--ifd 2 of two pages"; exit 1; }

# Refusals.
"$tool" > /dev/null 2>&1; [ $? = 1 ] || { echo "no files accepted"; exit 1; }
# OUT may be left out with --info only, as the usage says.
"$tool" --help > "$d/usage.txt" || { echo "--help failed"; exit 1; }
grep -q "^usage: tiffread IN.tif OUT.png " "$d/usage.txt" && grep -q "tiffread IN.tif --info" "$d/usage.txt" &&
    ! grep -q "\[OUT" "$d/usage.txt" || { echo "the usage does not say when OUT is needed:"; cat "$d/usage.txt"; exit 1; }
"$tool" "$d/rgb.tif" > /dev/null 2> "$d/err.txt"; [ $? = 2 ] || { echo "no OUT and no --info accepted"; exit 1; }
grep -q "OUT is needed, unless --info" "$d/err.txt" || { echo "no OUT: $(cat "$d/err.txt")"; exit 1; }
"$tool" "$d/rgb.tif" --info > /dev/null || { echo "--info without OUT refused"; exit 1; }
"$tool" "$d/rgb.tif" "$d/x.png" --reduce 0 2> /dev/null; [ $? = 2 ] || { echo "--reduce 0 accepted"; exit 1; }
"$tool" "$d/rgb.tif" "$d/x.png" --bogus 2> /dev/null > /dev/null; [ $? = 2 ] || { echo "unknown option accepted"; exit 1; }
printf 'II*\000\010\000\000\000\000\000' > "$d/empty.tif"
"$tool" "$d/empty.tif" "$d/x.png" 2> "$d/err.txt"; [ $? = 1 ] || { echo "damaged file accepted"; exit 1; }
grep -q "Damaged file!" "$d/err.txt" || { echo "no damaged-file message"; cat "$d/err.txt"; exit 1; }
test -e "$d/x.png" && { echo "a refused read wrote a file"; exit 1; }
# An LZW strip whose fourth code (500) is not yet in the table, which
# libtiff refuses too ("Using code not yet in table").
convert -size 23x11 gradient:red-blue -depth 8 -compress LZW "$d/lzw.tif" || exit 1
at=$(tiffdump "$d/lzw.tif" | sed -n 's/.*StripOffsets (273) LONG (4) 1<\([0-9]*\)>.*/\1/p')
[ -n "$at" ] || { echo "no strip offset"; exit 1; }
printf '\200\020\110\137\100' | dd of="$d/lzw.tif" bs=1 seek="$at" conv=notrunc 2> /dev/null
tiffcp -c none "$d/lzw.tif" "$d/lzw-none.tif" 2> /dev/null && { echo "libtiff takes the damaged strip"; exit 1; }
"$tool" "$d/lzw.tif" "$d/x.png" 2> "$d/err.txt"; [ $? = 1 ] || { echo "damaged LZW strip accepted"; exit 1; }
grep -q "Damaged file!" "$d/err.txt" || { echo "no damaged-file message for LZW"; cat "$d/err.txt"; exit 1; }
test -e "$d/x.png" && { echo "a damaged LZW strip wrote a file"; exit 1; }
# BigTIFF, which libtiff reads, is refused by name.
tiffcp -8 "$d/rgb.tif" "$d/big.tif" || exit 1
"$tool" "$d/big.tif" "$d/x.png" 2> "$d/err.txt"; [ $? = 1 ] || { echo "BigTIFF accepted"; exit 1; }
grep -q "BigTIFF is not supported!" "$d/err.txt" || { echo "BigTIFF: $(cat "$d/err.txt")"; exit 1; }
test -e "$d/x.png" && { echo "a BigTIFF file wrote a file"; exit 1; }
exit 0
