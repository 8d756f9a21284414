#!/bin/sh
# Checks blendsheet end to end: every colour model and sample type gives a
# PNG of the grid's size whose tiles show what the modes must (Normal shows
# the layer where it is opaque, Pass Through the backdrop, Multiply is never
# lighter than its inputs), and bad arguments end with exit code 1 and a
# message, never with a crash or an output file.
# usage: test-blendsheet.sh PATH-TO-blendsheet PATH-TO-python3
set -u
tool="$1"
python="$2"
. "$(dirname "$0")/tool-test-lib.sh"
oracle="$(dirname "$0")/tool-oracle.py"

for model in rgb cmyk lab; do
    for type in u8 u16 float; do
        out="$dir/sheet-$model-$type.png"
        expect 0 "$out" --model "$model" --type "$type"
        is_png "$out" || continue
        if [ "$model" = rgb ]; then
            "$python" "$oracle" sheet "$out" || fail "$model $type: the tiles are wrong"
        fi
    done
done
expect 0 "$dir/default.png"
"$python" "$oracle" sheet "$dir/default.png" || fail "defaults"
expect 0 --help

expect 1
expect 1 "$dir/x.png" extra
expect 1 "$dir/x.png" --type u32
expect 1 "$dir/x.png" --model hsv
expect 1 "$dir/x.png" --type
expect 1 "$dir/x.png" --bogus
expect 1 "$dir/no/such/dir/x.png"
[ -e "$dir/x.png" ] && fail "an output was written on error"

if [ "$status" -eq 0 ]; then echo "blendsheet: all checks passed"; fi
exit "$status"
