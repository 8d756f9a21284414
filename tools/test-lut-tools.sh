#!/bin/sh
# lut-apply and lut-convert end to end: an identity LUT keeps every pixel at
# 8 and 16 bits; a 12-bit LUT converted .3dl -> .cube -> .3dl comes back
# the same and maps alike; the same LUT applied by ImageMagick's Hald CLUT
# agrees within three levels; refusals exit 2 with a
# message and write nothing.
# usage: test-lut-tools.sh LUT-APPLY LUT-CONVERT FIXTURES-DIR
set -u
apply_tool="$1"
convert_tool="$2"
fixtures="$3"
tool="$apply_tool"
. "$(dirname "$0")/tool-test-lib.sh"

# expect, with lut-convert as the program.
conv() { tool="$convert_tool"; expect "$@"; tool="$apply_tool"; }

im=/usr/bin/convert
[ -x "$im" ] || im=convert

# A picture with smooth ramps and noise, not a multiple of 64.
"$im" -size 97x70 -seed 3 plasma: -depth 8 "PNG24:$dir/in8.png" || exit 1
"$im" -size 97x70 -seed 3 plasma:red-blue -depth 16 "PNG48:$dir/in16.png" || exit 1

# An identity cube of 5 nodes, red fastest.
{
    echo "LUT_3D_SIZE 5"
    for b in 0 0.25 0.5 0.75 1; do for g in 0 0.25 0.5 0.75 1; do for r in 0 0.25 0.5 0.75 1; do
        echo "$r $g $b"
    done; done; done
} > "$dir/identity.cube"

for depth in 8 16; do
    for method in "" --trilinear; do
        expect 0 "$dir/in$depth.png" "$dir/identity.cube" "$dir/id$depth.png" $method
        n=$(compare -metric AE "$dir/in$depth.png" "$dir/id$depth.png" null: 2>&1)
        [ "$n" = "0" ] || fail "identity at $depth bits $method: $n pixels differ"
    done
done

# Format round trip of a 12-bit LUT (a .3dl holds only 0..1): .3dl -> .cube
# -> .3dl gives the same file, and the .cube maps every pixel alike.
conv 0 "$fixtures/flame17.3dl" "$dir/fixture.cube"
conv 0 "$dir/fixture.cube" "$dir/back.3dl"
head -1 "$dir/back.3dl" | grep -q '^0 64 128' || fail "the .3dl shaper line is not the 17-step identity"
grep -v '^$' "$fixtures/flame17.3dl" > "$dir/want.3dl"
grep -v '^$' "$dir/back.3dl" > "$dir/got.3dl"
cmp -s "$dir/want.3dl" "$dir/got.3dl" || fail "the .3dl written back differs from the fixture"
expect 0 "$dir/in8.png" "$fixtures/flame17.3dl" "$dir/a.png"
expect 0 "$dir/in8.png" "$dir/fixture.cube" "$dir/b.png"
n=$(compare -metric AE "$dir/a.png" "$dir/b.png" null: 2>&1)
[ "$n" = "0" ] || fail "the converted LUT maps $n pixels differently"

# ImageMagick's Hald CLUT of level 8 (64 nodes per axis) sampled from the
# same LUT through lut-apply: its trilinear lookup of the resampled cube
# agrees within three levels (two interpolations in a row).
"$im" hald:8 -depth 8 "PNG24:$dir/hald.png" || exit 1
expect 0 "$dir/hald.png" "$fixtures/resolve17.cube" "$dir/hald-mapped.png" --trilinear
expect 0 "$dir/in8.png" "$fixtures/resolve17.cube" "$dir/ours.png" --trilinear
"$im" "$dir/in8.png" "$dir/hald-mapped.png" -hald-clut -depth 8 "PNG24:$dir/theirs.png" || exit 1
n=$(compare -metric AE -fuzz 1.2% "$dir/ours.png" "$dir/theirs.png" null: 2>&1)
[ "$n" = "0" ] || fail "ImageMagick's Hald CLUT differs by more than 3 levels on $n pixels"

# Refusals.
printf 'LUT_3D_SIZE 2\n0 0 0\n' > "$dir/short.cube"
expect 2 "$dir/in8.png" "$dir/short.cube" "$dir/no.png"
grep -q "Error parsing file, line: 2" "$dir/err" || fail "the failing line is not named: $(cat "$dir/err")"
[ ! -e "$dir/no.png" ] || fail "a refused LUT wrote an image"
expect 2 "$dir/in8.png" "$dir/missing.cube" "$dir/no.png"
expect 2 "$dir/in8.png" "$dir/identity.txt" "$dir/no.png"
conv 0 "$dir/identity.cube" "$dir/identity.3dl"
conv 2 "$dir/identity.cube" "$dir/out.txt"
conv 2 "$dir/short.cube" "$dir/out.cube"
[ ! -e "$dir/out.txt" ] || fail "lut-convert wrote a file of another suffix"
exit $status
