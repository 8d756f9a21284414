#!/bin/sh
# Checks pyramid-dump end to end: every level of a colour and of a gray image
# is written with the expected size, and bad arguments, unreadable input and
# an unwritable folder end with exit code 1 and a message on stderr.
# usage: test-pyramid-dump.sh PATH-TO-pyramid-dump IMAGE.png
set -u
tool="$1"
image="$2"
. "$(dirname "$0")/tool-test-lib.sh"

# Checks OUTDIR against the sizes the levels of a W x H image must have:
# halved (rounded up) until the level fits into one 64 x 64 tile.
check_levels() {
    out="$1"; w="$2"; h="$3"
    n=0
    while :; do
        f="$out/level-$n.png"
        if [ ! -s "$f" ]; then
            fail "$f missing"; return
        fi
        got=$(png_size "$f")
        [ "$got" = "$w $h" ] || fail "$f is $got, expected $w $h"
        if [ "$w" -le 64 ] && [ "$h" -le 64 ]; then
            break
        fi
        w=$(( (w + 1) / 2 )); h=$(( (h + 1) / 2 ))
        n=$((n + 1))
    done
    [ ! -e "$out/level-$((n + 1)).png" ] || fail "$out has a level after the one that fits a tile"
}

set -- $(png_size "$image")
iw=$1; ih=$2

expect 0 "$image" "$dir/colour"
check_levels "$dir/colour" "$iw" "$ih"
grep -q "^level 0: $iw x $ih" "$dir/out" || fail "no line for level 0"

# PNG colour type (byte 25): 0 gray, 6 RGBA.
png_type() { od -An -tu1 -j25 -N1 "$1" | tr -d ' '; }
[ "$(png_type "$dir/colour/level-1.png")" = 6 ] || fail "colour levels are not RGBA"

# A gray image (binary PGM, which Qt reads as 8-bit gray) stays gray.
{ printf 'P5\n150 100\n255\n'; head -c 15000 /dev/urandom; } >"$dir/gray.pgm"
expect 0 "$dir/gray.pgm" "$dir/gray"
check_levels "$dir/gray" 150 100
[ "$(png_type "$dir/gray/level-0.png")" = 0 ] || fail "gray level 0 is not gray"
[ "$(png_type "$dir/gray/level-1.png")" = 0 ] || fail "gray level 1 is not gray"

# An existing folder is written into.
mkdir "$dir/exists"
expect 0 "$image" "$dir/exists"
check_levels "$dir/exists" "$iw" "$ih"

# Errors: arguments, missing and unreadable input, folder below a file.
expect 1
expect 1 "$image"
expect 1 "$image" "$dir/x" extra
expect 1 "$dir/missing.png" "$dir/y"
echo "not an image" >"$dir/text.png"
expect 1 "$dir/text.png" "$dir/y"
: >"$dir/afile"
expect 1 "$image" "$dir/afile"
expect 1 "$image" "$dir/afile/sub"
exit $status
