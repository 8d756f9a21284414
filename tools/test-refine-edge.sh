#!/bin/sh
# Checks refine-edge end to end on a generated red disc with a soft rim and
# a hard mask with a dot and a notch: no setting gives the mask back, the
# smoothing and the shift and contrast curve against their definitions
# (refine-edge-oracle.py), the edge band changes nothing beyond its radius,
# the foreground carries the mask as alpha with the image's colours where it
# is 0 or full, --stages writes one picture per stage, and bad arguments or
# files end with exit code 1 and a message on stderr, never with a crash or
# an output file.
# usage: test-refine-edge.sh PATH-TO-refine-edge PATH-TO-python3
set -u
tool="$1"
python="$2"
. "$(dirname "$0")/tool-test-lib.sh"
oracle="$(dirname "$0")/refine-edge-oracle.py"

img="$dir/image.png"; mask="$dir/mask.png"; plus="$dir/plus.png"
"$python" "$oracle" inputs "$img" "$mask" "$plus" || fail "could not write the inputs"

expect 0 "$img" "$mask" "$dir/same.png"
is_png "$dir/same.png" && "$python" "$oracle" same "$dir/same.png" "$mask" || fail "no settings"
for s in 1 2 5 9; do
    expect 0 "$img" "$mask" "$dir/smooth.png" --smooth "$s"
    grep -q "^Smooth: " "$dir/out" || fail "smooth $s: no stage time"
    is_png "$dir/smooth.png" && "$python" "$oracle" smooth "$dir/smooth.png" "$mask" "$s" || fail "smooth $s"
done
"$tool" "$img" "$mask" "$dir/soft.png" --smooth 3 >/dev/null 2>&1 || fail "soft mask"
"$tool" "$img" "$dir/soft.png" "$dir/softer.png" --feather 20 >/dev/null 2>&1 || fail "feathered mask"
for sc in "100 0" "-100 0" "30 0" "-45 0" "0 60" "25 40"; do
    set -- $sc
    expect 0 "$img" "$dir/softer.png" "$dir/curve.png" --shift "$1" --contrast "$2"
    is_png "$dir/curve.png" && "$python" "$oracle" curve "$dir/curve.png" "$dir/softer.png" "$1" "$2" \
        || fail "shift $1 contrast $2"
done
expect 0 "$img" "$mask" "$dir/edge.png" --radius 6 --threshold 5 --transition 40 --plus "$plus"
is_png "$dir/edge.png" && "$python" "$oracle" edge "$dir/edge.png" "$mask" 6 || fail "edge band"

expect 0 "$img" "$mask" "$dir/fgmask.png" --radius 6 --feather 15 --desaturate 80 --foreground "$dir/fg.png" \
    --stages "$dir/stages"
is_png "$dir/fg.png" && "$python" "$oracle" foreground "$dir/fg.png" "$dir/fgmask.png" || fail "foreground"
for f in 0-input 1-band 2-mix 4-feather 6-decontame; do
    is_png "$dir/stages/$f.png" || fail "stage picture $f"
done
for stage in MakeLab RadiusStr RadiusMap RadiusMix Feather Decontame total; do
    grep -q "^$stage: [0-9.]* ms$" "$dir/out" || fail "no time for $stage"
done
expect 0 --help

# Errors.
expect 1
expect 1 "$img" "$mask"
expect 1 "$img" "$mask" "$dir/x.png" extra
expect 1 "$img" "$mask" "$dir/x.png" --radius 251
expect 1 "$img" "$mask" "$dir/x.png" --radius
expect 1 "$img" "$mask" "$dir/x.png" --smooth -1
expect 1 "$img" "$mask" "$dir/x.png" --shift 101
expect 1 "$img" "$mask" "$dir/x.png" --feather x
expect 1 "$img" "$mask" "$dir/x.png" --threshold 40 --transition 44
expect 1 "$img" "$mask" "$dir/x.png" --bogus
expect 1 "$dir/missing.png" "$mask" "$dir/x.png"
expect 1 "$img" "$dir/missing.png" "$dir/x.png"
"$python" -c "
import sys; sys.path.insert(0, '$(dirname "$0")')
import tool_png
tool_png.write('$dir/small.png', 10, 10, 0, lambda y: bytes(10))
"
expect 1 "$img" "$dir/small.png" "$dir/x.png"
expect 1 "$img" "$mask" "$dir/x.png" --plus "$dir/small.png" --radius 4
echo "not an image" >"$dir/text.png"
expect 1 "$dir/text.png" "$mask" "$dir/x.png"
expect 1 "$img" "$mask" "$dir/no/such/dir/x.png" --smooth 2
[ -e "$dir/x.png" ] && fail "an output was written on error"

if [ "$status" -eq 0 ]; then echo "refine-edge: all checks passed"; fi
exit "$status"
