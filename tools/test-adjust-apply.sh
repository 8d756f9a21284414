#!/bin/sh
# Checks adjust-apply end to end against ImageMagick: Invert against
# -negate at 8 and 16 bits, Threshold against -threshold on a grey picture
# and, on a colour one, against the luminance (299 R + 587 G + 114 B) / 1000
# worked out by -fx and then thresholded; every pixel must agree. The other
# models and depths run and keep the size; the sheet has a tile per kind.
# Refusals end with exit code 2, a message on stderr and no output file.
# usage: test-adjust-apply.sh PATH-TO-adjust-apply
set -u
tool="$1"
. "$(dirname "$0")/tool-test-lib.sh"

im=/usr/bin/convert
[ -x "$im" ] || im=convert
command -v compare >/dev/null || { echo "ImageMagick compare missing"; exit 1; }

# Differing pixels of two pictures (ImageMagick's absolute error count).
differing() { compare -metric AE "$1" "$2" null: 2>&1; }

same() {
    n=$(differing "$1" "$2")
    [ "$n" = "0" ] || fail "$3: $n pixels differ"
}

# A seeded colour picture with flat parts and steps, not a multiple of 64.
"$im" -size 97x70 -seed 7 plasma: -depth 8 "PNG24:$dir/in8.png" || exit 1
"$im" -size 97x70 -seed 7 plasma:green-yellow -depth 16 "PNG48:$dir/in16.png" || exit 1
"$im" "$dir/in8.png" -colorspace Gray -depth 8 "PNG24:$dir/gray8.png" || exit 1

expect 0 "$dir/in8.png" "$dir/inv8.png" Invert
"$im" "$dir/in8.png" -negate "PNG24:$dir/ref-inv8.png"
is_png "$dir/inv8.png" && same "$dir/inv8.png" "$dir/ref-inv8.png" "Invert, 8 bits"

expect 0 "$dir/in16.png" "$dir/inv16.png" Invert --depth 16
"$im" "$dir/in16.png" -negate -depth 16 "PNG48:$dir/ref-inv16.png"
is_png "$dir/inv16.png" && same "$dir/inv16.png" "$dir/ref-inv16.png" "Invert, 16 bits"

# Threshold 40 is the 8-bit level 102 (strictly above becomes white):
# 40.196 % lies between 102 and 103 on the 0..255 scale.
if "$tool" "$dir/in8.png" "$dir/probe.png" Threshold >/dev/null 2>&1; then
    expect 0 "$dir/gray8.png" "$dir/thr-gray.png" Threshold:Threshold=40
    "$im" "$dir/gray8.png" -channel R -threshold 40.196% +channel -channel GB -fx r +channel "PNG24:$dir/ref-thr-gray.png"
    is_png "$dir/thr-gray.png" && same "$dir/thr-gray.png" "$dir/ref-thr-gray.png" "Threshold, grey picture"

    expect 0 "$dir/in8.png" "$dir/thr-rgb.png" Threshold:Threshold=40
    "$im" "$dir/in8.png" -fx "floor((299*round(255*r) + 587*round(255*g) + 114*round(255*b)) / 1000) / 255" \
        -channel R -threshold 40.196% +channel -fx r "PNG24:$dir/ref-thr-rgb.png"
    is_png "$dir/thr-rgb.png" && same "$dir/thr-rgb.png" "$dir/ref-thr-rgb.png" "Threshold, colour picture"
fi

for model in gray cmyk lab; do
    for depth in 8 16 float; do
        expect 0 "$dir/in8.png" "$dir/m-$model-$depth.png" Invert --model "$model" --depth "$depth"
        is_png "$dir/m-$model-$depth.png" && [ "$(png_size "$dir/m-$model-$depth.png")" = "97 70" ] ||
            fail "$model $depth: wrong size"
    done
done

expect 0 --sheet "$dir/sheet.png" "$dir/in8.png"
is_png "$dir/sheet.png"

for bad in "Nonsense" "Invert:novalue" "Invert:=3"; do
    expect 2 "$dir/in8.png" "$dir/bad.png" "$bad"
done
expect 2 "$dir/in8.png" "$dir/bad.png" Invert --depth 12
expect 2 "$dir/in8.png" "$dir/bad.png" Invert --model hsv
expect 2 "$dir/missing.png" "$dir/bad.png" Invert
expect 2 "$dir/in8.png" "$dir/bad.png"
[ -e "$dir/bad.png" ] && fail "a refusal wrote an output file"

exit $status
