#!/bin/sh
# Checks normal-blend end to end: at every depth and a few opacities each
# output pixel matches the Normal composite computed in double precision
# (tool-oracle.py), and bad arguments or files end with exit code 1 and a
# message on stderr, never with a crash or an output file.
# usage: test-normal-blend.sh PATH-TO-normal-blend PATH-TO-python3
set -u
tool="$1"
python="$2"
. "$(dirname "$0")/tool-test-lib.sh"
oracle="$(dirname "$0")/tool-oracle.py"

"$python" "$oracle" inputs "$dir" || fail "could not write the inputs"
a="$dir/a.png"; b="$dir/b.png"

for depth in 8 16 float; do
    for opacity in 1 0.6 0; do
        out="$dir/normal-$depth-$opacity.png"
        expect 0 "$a" "$b" "$out" --depth "$depth" --opacity "$opacity"
        is_png "$out" && "$python" "$oracle" normal "$a" "$b" "$out" "$opacity" "$depth" \
            || fail "depth $depth, opacity $opacity: the output differs from the composite"
    done
done
# The defaults are full opacity and 8 bits.
expect 0 "$a" "$b" "$dir/default.png"
"$python" "$oracle" normal "$a" "$b" "$dir/default.png" 1 8 || fail "defaults"
expect 0 --help

# Errors.
expect 1
expect 1 "$a" "$b"
expect 1 "$a" "$b" "$dir/x.png" extra
expect 1 "$a" "$b" "$dir/x.png" --opacity
expect 1 "$a" "$b" "$dir/x.png" --opacity 1.5
expect 1 "$a" "$b" "$dir/x.png" --opacity -0.1
expect 1 "$a" "$b" "$dir/x.png" --opacity nan
expect 1 "$a" "$b" "$dir/x.png" --depth 32
expect 1 "$a" "$b" "$dir/x.png" --bogus
expect 1 "$dir/missing.png" "$b" "$dir/x.png"
echo "not an image" >"$dir/text.png"
expect 1 "$a" "$dir/text.png" "$dir/x.png"
# A layer of another size.
expect 1 "$a" "$(dirname "$0")/../samples/coffee.png" "$dir/x.png"
expect 1 "$a" "$b" "$dir/no/such/dir/x.png"
[ -e "$dir/x.png" ] && fail "an output was written on error"

if [ "$status" -eq 0 ]; then echo "normal-blend: all checks passed"; fi
exit "$status"
