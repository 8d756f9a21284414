#!/bin/sh
# Checks cmm-convert end to end on a sample photo: a few profile pairs give a
# PNG of the input's size in the expected colour type, and bad input ends
# with exit code 1 and a message on stderr, never with a crash.
# usage: test-cmm-convert.sh PATH-TO-cmm-convert PATH-TO-sample.png [PATH-TO-cmm-iccinfo]
# (cmm-iccinfo writes a built-in profile to a file for the profile-file case)
set -u
tool="$1"
sample="$2"
iccinfo="${3:-}"
. "$(dirname "$0")/tool-test-lib.sh"

# PNG signature, the input's width and height, and colour type $2 (or $3).
check_png() {
    is_png "$1" || return
    [ "$(hexbytes "$1" 16 8)" = "$(hexbytes "$sample" 16 8)" ] || fail "$1: size differs from the input"
    type=$(hexbytes "$1" 25 1)
    [ "$type" = "$2" ] || [ "$type" = "${3:-$2}" ] || fail "$1: colour type $type, expected $2"
}

# Profile pairs: RGB to the press (shown back in sRGB), to gray with
# black-point compensation, sRGB proofed on the press, gray back to RGB, RGB
# to Lab, and the press profile read from a file.
expect 0 "$sample" "$dir/cmyk.png" --from '*sRGB' --to '*CMYK' --intent 0
check_png "$dir/cmyk.png" 06 02
expect 0 "$sample" "$dir/gray.png" --from sRGB --to Gray_2.2 --intent 1 --bpc
check_png "$dir/gray.png" 00
expect 0 "$sample" "$dir/proof.png" --from '*sRGB' --to '*sRGB' --intent 1 --proof '*CMYK'
check_png "$dir/proof.png" 06 02
expect 0 "$dir/gray.png" "$dir/gray2rgb.png" --from '*Gray_2.2' --to '*sRGB' --intent 0
check_png "$dir/gray2rgb.png" 06 02
expect 0 "$sample" "$dir/lab.png" --from '*sRGB' --to '*Lab' --intent 3
check_png "$dir/lab.png" 06 02
cmp -s "$dir/cmyk.png" "$dir/proof.png" && fail "press round trip and proof are the same file"
cmp -s "$dir/cmyk.png" "$sample" && fail "conversion changed nothing"
expect 0 --help
if [ -n "$iccinfo" ]; then
    "$iccinfo" --builtin CMYK --out "$dir/press.icc" >/dev/null 2>&1 || fail "cmm-iccinfo could not write the press profile"
    expect 0 "$sample" "$dir/file.png" --from '*sRGB' --to "$dir/press.icc" --intent 0
    check_png "$dir/file.png" 06 02
    cmp -s "$dir/file.png" "$dir/cmyk.png" || fail "the press profile from a file converts differently"
fi

# Errors.
expect 1
expect 1 "$sample"
expect 1 "$sample" "$dir/x.png" --from '*sRGB' --to '*CMYK'
expect 1 "$sample" "$dir/x.png" --from '*sRGB' --to '*CMYK' --intent 4
expect 1 "$sample" "$dir/x.png" --from '*sRGB' --to '*CMYK' --intent x
expect 1 "$sample" "$dir/x.png" --from '*sRGB' --to '*NoSuch' --intent 0
expect 1 "$sample" "$dir/x.png" --from '*CMYK' --to '*sRGB' --intent 0
expect 1 "$sample" "$dir/x.png" --from "$dir" --to '*sRGB' --intent 0
expect 1 "$sample" "$dir/x.png" --from "$sample" --to '*sRGB' --intent 0
expect 1 "$sample" "$dir/x.png" --from '*sRGB' --to '*sRGB' --intent 0 --proof "$dir/missing.icc"
expect 1 "$sample" "$dir/x.png" --from '*sRGB' --to '*sRGB' --intent 0 --bogus
expect 1 "$dir/missing.png" "$dir/x.png" --from '*sRGB' --to '*sRGB' --intent 0
echo "not an image" >"$dir/text.png"
expect 1 "$dir/text.png" "$dir/x.png" --from '*sRGB' --to '*sRGB' --intent 0
expect 1 "$sample" "$dir/no/such/dir/x.png" --from '*sRGB' --to '*sRGB' --intent 0
[ -e "$dir/x.png" ] && fail "an output was written on error"

if [ "$status" -eq 0 ]; then echo "cmm-convert: all checks passed"; fi
exit "$status"
