#!/bin/sh
# Checks ws-script end to end: a fill and a selection become states, a
# rolled-back fill changes neither the history nor the pixels and announces
# the rollback flags, undo, redo and flip move the current mark and the
# written layer, a checkpoint goes after the current state, export and
# reopen keep the checkpoint and the working version and leave the document
# unmodified, saved clears the modified mark; a new layer shows in the
# composite, the selection and merge commands become their named states and
# merging leaves the picture as it was; bad scripts, missing images and bad
# arguments end with exit code 1 and a message naming the line.
# usage: test-ws-script.sh PATH-TO-ws-script PATH-TO-python3
set -u
tool="$1"
python="$2"
. "$(dirname "$0")/tool-test-lib.sh"
oracle="$(dirname "$0")/tool-oracle.py"

# block N: the printout after step N (0: opening), without the "> " line.
block() { awk -v n="$1" '/^> /{k++} k==n+1 && !/^> /' "$dir/out"; }
# changes N: the change flags of step N.
changes() { block "$1" | sed -n 's/^changes: //p'; }
# pixel PNG X Y: the sample values of a pixel, blank-separated.
pixel() {
    "$python" - "$oracle" "$@" <<'PY'
import importlib, os, sys
sys.path.insert(0, os.path.dirname(os.path.abspath(sys.argv[1])))
oracle = importlib.import_module("tool-oracle")
w, h, ch, top, rows = oracle.read_png(sys.argv[2])
x, y = int(sys.argv[3]), int(sys.argv[4])
print(" ".join(str(v) for v in rows[y][x * ch:(x + 1) * ch]))
PY
}
# expect_pixel N X Y VALUES: pixel X, Y of step N's layer image.
expect_pixel() {
    got=$(pixel "$dir/o/$(printf %02d "$1").png" "$2" "$3")
    [ "$got" = "$4" ] || fail "step $1 pixel $2,$3: '$got', expected '$4'"
}
# has_flags N MASK: every bit of MASK is in one of step N's change flags.
has_flags() {
    for f in $(changes "$1"); do
        [ "$f" != none ] && [ $((f & $2)) -eq $(($2)) ] && return 0
    done
    fail "step $1: no change flags with $2 in '$(changes "$1")'"
}

"$python" "$oracle" inputs "$dir" || fail "oracle inputs"
host="$dir/a.png"
orig=$(pixel "$host" 20 20)

cat >"$dir/s.txt" <<'S'
# fill, select, a rolled-back fill, moves
fill 0 0 10 10 255 0 0 255
select 2 2 5 5
rollback
undo
redo
flip
checkpoint
export-reopen
fill 5 5 3 3 0 0 255 128
saved
undo
S
expect 0 "$host" "$dir/s.txt" "$dir/o"
for n in 00 01 02 03 04 05 06 07 08 09 10 11; do is_png "$dir/o/$n.png"; done
[ "$(png_size "$dir/o/00.png")" = "70 45" ] || fail "layer size $(png_size "$dir/o/00.png")"

[ "$(block 0 | head -3)" = "$(printf '  0 Open open *\nflip: Flip State\nbusy: 0')" ] || fail "open: $(block 0)"
[ "$(block 2 | head -4)" = "$(printf '  0 Open open\n  1 Fill state\n  2 Select state *\nflip: Undo - Select')" ] ||
    fail "select: $(block 2)"
[ "$(block 3 | head -4)" = "$(block 2 | head -4)" ] || fail "rollback changed the history: $(block 3)"
has_flags 3 0x14011
has_flags 2 0x700
[ "$(block 4 | head -4)" = "$(printf '  0 Open open\n  1 Fill state *\n  2 Select state\nflip: Undo - Position State')" ] ||
    fail "undo: $(block 4)"
block 5 | grep -qx "  2 Select state \*" || fail "redo: $(block 5)"
[ "$(block 6 | head -4)" = "$(printf '  0 Open open\n  1 Fill state *\n  2 Select state\nflip: Redo - Position State')" ] ||
    fail "flip: $(block 6)"
[ "$(block 7 | head -4)" = "$(printf '  0 Open open\n  1 Fill state\n  2 Checkpoint 1 checkpoint *\n  3 Select state')" ] ||
    fail "checkpoint: $(block 7)"
[ "$(block 8 | head -2)" = "$(printf '  0 Checkpoint 1 checkpoint\n  1 Open open *')" ] || fail "export-reopen: $(block 8)"
block 8 | grep -qx "modified: no" || fail "reopened as saved: $(block 8)"
block 9 | grep -qx "modified: yes" || fail "fill after reopening: $(block 9)"
block 10 | grep -qx "modified: no" || fail "saved: $(block 10)"
has_flags 10 0x20000
block 11 | grep -qx "  1 Open open \*" || fail "undo after reopening: $(block 11)"

# The composite as written after each step: the host where it is not
# transparent; a transparent pixel composites to 0 0 0 0 whatever colour
# it carries.
[ "$(pixel "$host" 3 3 | cut -d' ' -f4)" = 0 ] || fail "the host's pixel 3,3 is not transparent"
expect_pixel 0 3 3 "0 0 0 0"
expect_pixel 0 20 20 "$orig"
expect_pixel 1 3 3 "255 0 0 255"
expect_pixel 1 20 20 "$orig"
expect_pixel 3 20 20 "$orig"       # the rolled-back fill cleared everything
expect_pixel 3 3 3 "255 0 0 255"
expect_pixel 6 3 3 "255 0 0 255"   # the flip went back to the fill
expect_pixel 8 3 3 "255 0 0 255"   # the working version survived the reopen
expect_pixel 9 6 6 "0 0 255 128"
expect_pixel 9 4 4 "255 0 0 255"
expect_pixel 11 6 6 "255 0 0 255"  # undone
# Undo at the start changes nothing; a fill outside the layer writes nothing.
printf 'undo\nfill 500 500 10 10 1 2 3 4\nrollback 0 0 70 45 9 9 9 9\n' >"$dir/t.txt"
expect 0 "$host" "$dir/t.txt" "$dir/p"
cmp -s "$dir/p/00.png" "$dir/p/01.png" || fail "undo at the start changed the layer"
cmp -s "$dir/p/00.png" "$dir/p/03.png" || fail "a fill outside the layer or a rollback changed it"

# Standard input; a checkpoint name with blanks.
printf 'fill 1 1 1 1 1 1 1 1\ncheckpoint before the end\n' | "$tool" "$host" - "$dir/q" >"$dir/out" 2>"$dir/err" ||
    fail "script from standard input: $(cat "$dir/err")"
block 2 | grep -qx "  2 before the end checkpoint \*" || fail "checkpoint name: $(block 2)"

# Layer, selection and merge commands: a new opaque layer at (10, 5) shows in
# the composite and leaves the rest alone; the selection commands and the
# merges become their named states; merging never changes the picture.
"$python" - "$oracle" "$dir/red.png" <<'PY'
import importlib, os, sys
sys.path.insert(0, os.path.dirname(os.path.abspath(sys.argv[1])))
oracle = importlib.import_module("tool-oracle")
oracle.write_png(sys.argv[2], 8, 6, 4, [[200, 10, 20, 255] * 8 for _ in range(6)])
PY
cat >"$dir/m.txt" <<S
layer $dir/red.png 10 5
select 0 0 20 20
inverse
deselect
select-all
merge-visible
merge-all
clear-guides
S
expect 0 "$host" "$dir/m.txt" "$dir/m"
cp "$dir/out" "$dir/m.out"
expect_pixel_in() { got=$(pixel "$dir/m/$1.png" "$2" "$3"); [ "$got" = "$4" ] || fail "merge script step $1 pixel $2,$3: '$got', expected '$4'"; }
expect_pixel_in 01 12 7 "200 10 20 255"
expect_pixel_in 01 17 10 "200 10 20 255"
expect_pixel_in 01 9 7 "$(pixel "$dir/m/00.png" 9 7)"
expect_pixel_in 01 18 7 "$(pixel "$dir/m/00.png" 18 7)"
step=2
for name in "Select" "Inverse select" "Deselect" "Select All" "Merge Visible" "Merge All"; do
    awk -v n="$step" '/^> /{k++} k==n+1 && !/^> /' "$dir/m.out" | grep -q "^  [0-9]* $name state \*$" ||
        fail "step $step is not the state '$name': $(awk -v n="$step" '/^> /{k++} k==n+1' "$dir/m.out")"
    step=$((step + 1))
done
cmp -s "$dir/m/01.png" "$dir/m/06.png" || fail "Merge Visible changed the picture"
cmp -s "$dir/m/01.png" "$dir/m/07.png" || fail "Merge All changed the picture"
awk -v n=8 '/^> /{k++} k==n+1 && !/^> /' "$dir/m.out" | grep -qx "changes: none" ||
    fail "Clear Guidelines without guidelines made a change"
printf 'layer %s\n' "$dir/none.png" >"$dir/nofile.txt"
expect 1 "$host" "$dir/nofile.txt" "$dir/nf"
grep -q "line 1" "$dir/err" && grep -q "none.png" "$dir/err" || fail "missing layer image: $(cat "$dir/err")"

# Errors.
expect 1
expect 1 "$host" "$dir/s.txt"
expect 1 "$dir/none.png" "$dir/s.txt" "$dir/e"
expect 1 "$host" "$dir/none.txt" "$dir/e"
expect 1 "$host" "$dir/s.txt" "$dir/e" extra
expect 1 "$host" "$dir/s.txt" "$dir/e" --frobnicate
for bad in 'frobnicate' 'fill 1 2 3' 'fill 0 0 1 1 256 0 0 0' 'fill 0 0 -1 1 0 0 0 0' 'select a b c d' \
           'undo now' 'rollback 1 2' 'fill 0 0 99999999 1 0 0 0 0' 'layer' 'layer a.png 1' 'layer a.png x 2' \
           'mask 1' 'mask x a.png' 'merge' 'merge 1 x' 'rasterize' 'rasterize 1 2' 'rasterize -1' 'select-all 1'; do
    printf 'undo\n\n%s\n' "$bad" >"$dir/bad.txt"
    expect 1 "$host" "$dir/bad.txt" "$dir/e"
    grep -q "line 3" "$dir/err" || fail "'$bad': $(cat "$dir/err")"
done
[ ! -e "$dir/e" ] || fail "a refused script wrote images"

if [ "$status" -eq 0 ]; then echo "ws-script: all checks passed"; fi
exit "$status"
