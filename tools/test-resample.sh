#!/bin/sh
# Checks the resample tool end to end: every method scales a sample photo
# (down, up and across) and a small gray image to the asked size and colour
# type, and bad arguments or files end with exit code 1 and a message on
# stderr, never with a crash or an output file.
# usage: test-resample.sh PATH-TO-resample PATH-TO-sample.png
set -u
tool="$1"
sample="$2"
. "$(dirname "$0")/tool-test-lib.sh"

# A PNG of width $2, height $3 and colour type $4.
check_png() {
    is_png "$1" || return
    size=$(printf '%08x%08x' "$2" "$3")
    [ "$(hexbytes "$1" 16 8)" = "$size" ] || fail "$1: size $(hexbytes "$1" 16 8), expected $size ($2 x $3)"
    [ "$(hexbytes "$1" 25 1)" = "$4" ] || fail "$1: colour type $(hexbytes "$1" 25 1), expected $4"
}

# A 16 x 8 gray gradient.
printf '\211\120\116\107\015\012\032\012\000\000\000\015\111\110\104\122\000\000\000\020\000\000\000\010\010\000\000\000\000\325\035\040\113\000\000\000\102\111\104\101\124\170\332\143\140\020\120\060\160\010\110\050\150\230\260\140\303\201\013\017\076\060\160\110\150\130\170\104\144\124\164\314\130\261\343\304\215\027\077\060\024\060\240\051\340\140\100\123\040\300\200\246\100\202\001\115\201\002\003\232\002\015\000\020\170\076\001\031\026\046\333\000\000\000\000\111\105\116\104\256\102\140\202' >"$dir/gray.png"

for m in nearest bilinear bicubic box; do
    expect 0 "$sample" "$dir/$m-down.png" --method "$m" --size 123x77
    check_png "$dir/$m-down.png" 123 77 02
    expect 0 "$sample" "$dir/$m-up.png" --size 901x601 --method "$m"
    check_png "$dir/$m-up.png" 901 601 02
    expect 0 "$sample" "$dir/$m-across.png" --method "$m" --size 1x700
    check_png "$dir/$m-across.png" 1 700 02
    expect 0 "$dir/gray.png" "$dir/$m-gray.png" --method "$m" --size 5x13
    check_png "$dir/$m-gray.png" 5 13 00
done
cmp -s "$dir/nearest-down.png" "$dir/bilinear-down.png" && fail "nearest and bilinear give the same image"
cmp -s "$dir/bilinear-down.png" "$dir/bicubic-down.png" && fail "bilinear and bicubic give the same image"
cmp -s "$dir/bilinear-down.png" "$dir/box-down.png" && fail "bilinear and box give the same image"
# Same size copies the pixels: scaling the result again changes nothing.
expect 0 "$dir/bicubic-down.png" "$dir/same1.png" --method bicubic --size 123x77
expect 0 "$dir/same1.png" "$dir/same2.png" --method bilinear --size 123x77
cmp -s "$dir/same1.png" "$dir/bicubic-down.png" || fail "same-size bicubic changed the pixels"
cmp -s "$dir/same2.png" "$dir/bicubic-down.png" || fail "same-size bilinear changed the pixels"
expect 0 --help

# Errors.
expect 1
expect 1 "$sample"
expect 1 "$sample" "$dir/x.png"
expect 1 "$sample" "$dir/x.png" --method bilinear
expect 1 "$sample" "$dir/x.png" --size 10x10
expect 1 "$sample" "$dir/x.png" --method bilinear --size
expect 1 "$sample" "$dir/x.png" --method lanczos --size 10x10
expect 1 "$sample" "$dir/x.png" --method bilinear --size 0x10
expect 1 "$sample" "$dir/x.png" --method bilinear --size 10x
expect 1 "$sample" "$dir/x.png" --method bilinear --size -5x5
expect 1 "$sample" "$dir/x.png" --method bilinear --size ten
expect 1 "$sample" "$dir/x.png" --method bilinear --size 70000x10
expect 1 "$sample" "$dir/x.png" --method bilinear --size 60000x60000
expect 1 "$sample" "$dir/x.png" --method bilinear --size 10x10 --bogus
expect 1 "$sample" "$dir/x.png" "$dir/y.png" --method bilinear --size 10x10
expect 1 "$dir/missing.png" "$dir/x.png" --method bilinear --size 10x10
echo "not an image" >"$dir/text.png"
expect 1 "$dir/text.png" "$dir/x.png" --method bilinear --size 10x10
expect 1 "$sample" "$dir/no/such/dir/x.png" --method bilinear --size 10x10
expect 1 "$sample" "$dir/x.unknownformat" --method bilinear --size 10x10
[ -e "$dir/x.png" ] && fail "an output was written on error"
[ -e "$dir/x.unknownformat" ] && fail "an output was written on error"

if [ "$status" -eq 0 ]; then echo "resample: all checks passed"; fi
exit "$status"
