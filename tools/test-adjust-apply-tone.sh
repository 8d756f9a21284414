#!/bin/sh
# Checks the tone-curve and levels kinds of adjust-apply end to end against
# ImageMagick: Levels black 20 %, white 80 %, gamma 1.5 against -level at
# 8 bits and gamma 0.8 at 16 bits, the Curves line through (0, 0.2) and
# (1, 0.8) against +level 20%,80%, each within one 8-bit level (the peak
# absolute error of compare, in 16-bit units: 257). The short forms must
# parse and give a PNG of the input's size; a points key without a list is
# refused, and so are the short forms (which set red, green and blue) in a
# Lab document.
# usage: test-adjust-apply-tone.sh PATH-TO-adjust-apply
set -u
tool="$1"
. "$(dirname "$0")/tool-test-lib.sh"

im=/usr/bin/convert
[ -x "$im" ] || im=convert
command -v compare >/dev/null || { echo "ImageMagick compare missing"; exit 1; }

# Peak absolute error of two pictures, on ImageMagick's 16-bit scale.
peak() { compare -metric PAE "$1" "$2" null: 2>&1 | sed 's/ .*//'; }

within() {
    p=$(peak "$1" "$2")
    awk -v p="$p" -v t="$3" 'BEGIN { exit !(p <= t) }' || fail "$4: peak error $p above $3"
}

"$im" -size 97x70 -seed 3 plasma:red-blue -depth 8 "PNG24:$dir/in8.png" || exit 1
"$im" -size 97x70 -seed 5 plasma:green-yellow -depth 16 "PNG48:$dir/in16.png" || exit 1

expect 0 "$dir/in8.png" "$dir/lev8.png" Levels:SrcDark=0.2,SrcLight=0.8,Gamma=1.5
"$im" "$dir/in8.png" -level 20%,80%,1.5 -depth 8 "PNG24:$dir/ref-lev8.png"
is_png "$dir/lev8.png" && within "$dir/lev8.png" "$dir/ref-lev8.png" 257 "Levels, 8 bits"

expect 0 "$dir/in16.png" "$dir/lev16.png" Levels:SrcDark=0.2,SrcLight=0.8,Gamma=0.8 --depth 16
"$im" "$dir/in16.png" -level 20%,80%,0.8 -depth 16 "PNG48:$dir/ref-lev16.png"
is_png "$dir/lev16.png" && within "$dir/lev16.png" "$dir/ref-lev16.png" 257 "Levels, 16 bits"

expect 0 "$dir/in8.png" "$dir/cur8.png" "Curves:points=0,0.2;1,0.8"
"$im" "$dir/in8.png" +level 20%,80% -depth 8 "PNG24:$dir/ref-cur8.png"
is_png "$dir/cur8.png" && within "$dir/cur8.png" "$dir/ref-cur8.png" 257 "Curves, 8 bits"

expect 0 "$dir/in16.png" "$dir/cur16.png" "Curves:points=0,0.2;1,0.8" --depth 16
"$im" "$dir/in16.png" +level 20%,80% -depth 16 "PNG48:$dir/ref-cur16.png"
is_png "$dir/cur16.png" && within "$dir/cur16.png" "$dir/ref-cur16.png" 257 "Curves, 16 bits"

# The short forms set red, green and blue: RGB documents only.
expect 0 "$dir/in8.png" "$dir/spline.png" "Curves:points=0,0.1;0.5,0.7;1,0.9" --depth float
is_png "$dir/spline.png" && [ "$(png_size "$dir/spline.png")" = "97 70" ] || fail "spline: wrong size"
expect 2 "$dir/in8.png" "$dir/bad.png" "Levels:Gamma=2" --model lab

expect 2 "$dir/in8.png" "$dir/bad.png" "Curves:points"
[ -e "$dir/bad.png" ] && fail "a refusal wrote an output file"

exit $status
