#!/bin/sh
# Checks the transform tool end to end: every kernel maps a sample photo
# through rotations, scales and a perspective to an RGBA image of the bounds'
# size, the layer's transform operation gives the same pixels as the direct
# kernel call, whole-pixel maps are exact, and bad arguments, matrices or
# files end with exit code 1 and a message on stderr, never with a crash or
# an output file.
# usage: test-transform.sh PATH-TO-transform PATH-TO-sample.png (600 x 400)
set -u
tool="$1"
sample="$2"
. "$(dirname "$0")/tool-test-lib.sh"

# A PNG of width $2, height $3 with alpha (colour type 6).
check_rgba() {
    is_png "$1" || return
    size=$(printf '%08x%08x' "$2" "$3")
    [ "$(hexbytes "$1" 16 8)" = "$size" ] || fail "$1: size $(hexbytes "$1" 16 8), expected $size ($2 x $3)"
    [ "$(hexbytes "$1" 25 1)" = "06" ] || fail "$1: colour type $(hexbytes "$1" 25 1), expected 06"
}

for k in nearest bilinear bicubic; do
    expect 0 "$sample" "$dir/$k-id.png" --kernel "$k" --matrix 1,0,0,0,1,0,0,0,1
    check_rgba "$dir/$k-id.png" 600 400
    # The half turn as whole pixels, twice, is the identity.
    expect 0 "$sample" "$dir/$k-half.png" --kernel "$k" --matrix -1,0,0,0,-1,0,600,400,1
    check_rgba "$dir/$k-half.png" 600 400
    expect 0 "$dir/$k-half.png" "$dir/$k-back.png" --kernel "$k" --matrix -1,0,0,0,-1,0,600,400,1
    cmp -s "$dir/$k-back.png" "$dir/$k-id.png" || fail "$k: two half turns differ from the identity"
    cmp -s "$dir/$k-half.png" "$dir/$k-id.png" && fail "$k: the half turn changed nothing"
    # 600 x 400 scaled by 0.5: 300 x 200; by 1.7: 1020 x 680.
    expect 0 "$sample" "$dir/$k-small.png" --kernel "$k" --rotate 0 --scale 0.5
    check_rgba "$dir/$k-small.png" 300 200
    expect 0 "$sample" "$dir/$k-large.png" --scale 1.7 --kernel "$k" --rotate 0
    check_rgba "$dir/$k-large.png" 1020 680
    for extra in "" "--perspective 0.0006"; do
        name="$k-rot${extra:+-p}"
        # shellcheck disable=SC2086
        expect 0 "$sample" "$dir/$name.png" --kernel "$k" --rotate 30 --scale 0.8 $extra
        # shellcheck disable=SC2086
        expect 0 "$sample" "$dir/$name-layer.png" --kernel "$k" --rotate 30 --scale 0.8 $extra --layer
        cmp -s "$dir/$name.png" "$dir/$name-layer.png" || fail "$name: the layer operation differs from the kernel"
    done
    is_png "$dir/$k-rot-p.png"
    cmp -s "$dir/$k-rot.png" "$dir/$k-rot-p.png" && fail "$k: the perspective changed nothing"
done
# Rotated by 30 degrees and scaled by 0.8: 575.7 x 517.1, 576 x 518 pixels.
check_rgba "$dir/bicubic-rot.png" 576 518
cmp -s "$dir/nearest-rot.png" "$dir/bilinear-rot.png" && fail "nearest and bilinear give the same image"
cmp -s "$dir/bilinear-rot.png" "$dir/bicubic-rot.png" && fail "bilinear and bicubic give the same image"
cmp -s "$dir/nearest-id.png" "$dir/bicubic-id.png" || fail "the identity differs between kernels"
expect 0 --help

# Errors.
expect 1
expect 1 "$sample"
expect 1 "$sample" "$dir/x.png"
expect 1 "$sample" "$dir/x.png" --rotate 10 --scale 1
expect 1 "$sample" "$dir/x.png" --kernel lanczos --rotate 10 --scale 1
expect 1 "$sample" "$dir/x.png" --kernel bicubic
expect 1 "$sample" "$dir/x.png" --kernel bicubic --rotate 10
expect 1 "$sample" "$dir/x.png" --kernel bicubic --rotate 10 --scale 0
expect 1 "$sample" "$dir/x.png" --kernel bicubic --rotate 10 --scale -2
expect 1 "$sample" "$dir/x.png" --kernel bicubic --rotate ten --scale 1
expect 1 "$sample" "$dir/x.png" --kernel bicubic --rotate 10 --scale 1 --perspective 0.01
expect 1 "$sample" "$dir/x.png" --kernel bicubic --rotate 10 --scale 1 --matrix 1,0,0,0,1,0,0,0,1
expect 1 "$sample" "$dir/x.png" --kernel bicubic --matrix 1,0,0,0,1,0,0,0
expect 1 "$sample" "$dir/x.png" --kernel bicubic --matrix 1,0,0,0,1,0,0,0,1,1
expect 1 "$sample" "$dir/x.png" --kernel bicubic --matrix 1,0,0,0,nan,0,0,0,1
expect 1 "$sample" "$dir/x.png" --kernel bicubic --matrix 1,0,0,0,inf,0,0,0,1
expect 1 "$sample" "$dir/x.png" --kernel bicubic --matrix 1,2,0,2,4,0,0,0,1
expect 1 "$sample" "$dir/x.png" --kernel bicubic --matrix 0,0,0,0,0,0,0,0,1
expect 1 "$sample" "$dir/x.png" --kernel bicubic --matrix 1e6,0,0,0,1e6,0,0,0,1
expect 1 "$sample" "$dir/x.png" --kernel nearest --matrix 1,0,-0.01,0,1,0,0,0,1 --layer
expect 1 "$sample" "$dir/x.png" --kernel nearest --matrix 1,0,0,0,1,0,0,0,1 --bogus
expect 1 "$sample" "$dir/x.png" "$dir/y.png" --kernel nearest --matrix 1,0,0,0,1,0,0,0,1
expect 1 "$dir/missing.png" "$dir/x.png" --kernel nearest --matrix 1,0,0,0,1,0,0,0,1
echo "not an image" >"$dir/text.png"
expect 1 "$dir/text.png" "$dir/x.png" --kernel nearest --matrix 1,0,0,0,1,0,0,0,1
expect 1 "$sample" "$dir/no/such/dir/x.png" --kernel nearest --matrix 1,0,0,0,1,0,0,0,1
[ -e "$dir/x.png" ] && fail "an output was written on error"
[ -e "$dir/y.png" ] && fail "an output was written on error"

if [ "$status" -eq 0 ]; then echo "transform: all checks passed"; fi
exit "$status"
