#!/bin/sh
# Checks chroma-key end to end on a generated green screen with a red disc
# and a soft rim: the mask against the formulas (chroma-key-oracle.py) in
# both classic modes and with two keys, the other modes and options produce
# a mask whose background is removed and whose disc is kept, the foreground
# output carries the mask as alpha, and bad arguments or files end with exit
# code 1 and a message on stderr, never with a crash or an output file.
# usage: test-chroma-key.sh PATH-TO-chroma-key PATH-TO-python3
set -u
tool="$1"
python="$2"
. "$(dirname "$0")/tool-test-lib.sh"
oracle="$(dirname "$0")/chroma-key-oracle.py"

screen="$dir/screen.png"
"$python" "$oracle" screen "$screen" || fail "could not write the input"

expect 0 "$screen" "$dir/classic.png" --key 0,177,64
is_png "$dir/classic.png" && "$python" "$oracle" mask "$dir/classic.png" 2 20 1 0,177,64 \
    || fail "classic mask"
expect 0 "$screen" "$dir/nolum.png" --key 0,177,64 --mode nolum --threshold 5 --transition 30
is_png "$dir/nolum.png" && "$python" "$oracle" mask "$dir/nolum.png" 5 30 0 0,177,64 || fail "nolum mask"
# A second key far from everything changes nothing.
expect 0 "$screen" "$dir/two.png" --key 255,255,255 --key 0,177,64
is_png "$dir/two.png" && "$python" "$oracle" mask "$dir/two.png" 2 20 1 255,255,255 0,177,64 || fail "two keys"

# The other options: the background still goes, the disc's centre stays.
for opts in "--mode adapt" "--blur 15" "--smart 3" "--decontame 60 --desaturate 40"; do
    # shellcheck disable=SC2086
    expect 0 "$screen" "$dir/opt.png" --key 0,177,64 $opts
    is_png "$dir/opt.png" && "$python" -c "
import sys; sys.path.insert(0, '$(dirname "$0")')
import tool_png
w, h, c, rows = tool_png.read('$dir/opt.png')
sys.exit(0 if rows[0][0][0] < 16 and rows[h // 2][w // 2][0] == 255 else 1)
" || fail "options $opts: background kept or disc removed"
done

expect 0 "$screen" "$dir/mask.png" --key 0,177,64 --decontame 80 --foreground "$dir/fg.png"
is_png "$dir/fg.png" && "$python" "$oracle" foreground "$dir/fg.png" "$dir/mask.png" || fail "foreground"
expect 0 --help

# Errors.
expect 1
expect 1 "$screen" "$dir/x.png"
expect 1 "$screen" --key 0,177,64
expect 1 "$screen" "$dir/x.png" --key 0,177,64 extra
expect 1 "$screen" "$dir/x.png" --key
expect 1 "$screen" "$dir/x.png" --key 0,177
expect 1 "$screen" "$dir/x.png" --key 0,177,256
expect 1 "$screen" "$dir/x.png" --key a,b,c
expect 1 "$screen" "$dir/x.png" --key 1,2,3 --key 1,2,3 --key 1,2,3 --key 1,2,3
expect 1 "$screen" "$dir/x.png" --key 0,177,64 --threshold 50 --transition 52
expect 1 "$screen" "$dir/x.png" --key 0,177,64 --threshold -1
expect 1 "$screen" "$dir/x.png" --key 0,177,64 --transition 101
expect 1 "$screen" "$dir/x.png" --key 0,177,64 --mode other
expect 1 "$screen" "$dir/x.png" --key 0,177,64 --blur 10 --smart 2
expect 1 "$screen" "$dir/x.png" --key 0,177,64 --smart 6
expect 1 "$screen" "$dir/x.png" --key 0,177,64 --bogus
expect 1 "$dir/missing.png" "$dir/x.png" --key 0,177,64
echo "not an image" >"$dir/text.png"
expect 1 "$dir/text.png" "$dir/x.png" --key 0,177,64
expect 1 "$screen" "$dir/no/such/dir/x.png" --key 0,177,64
[ -e "$dir/x.png" ] && fail "an output was written on error"

if [ "$status" -eq 0 ]; then echo "chroma-key: all checks passed"; fi
exit "$status"
