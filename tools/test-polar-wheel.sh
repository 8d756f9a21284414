#!/bin/sh
# polar-wheel end to end: seven 721 x 721 wheels whose hues lie where the
# grid expects them (red a quarter turn ... up and to the right, green a
# third of a turn further, blue another), a 480 x 480 view screenshot that
# shows a given grid, and refusals (no folder, a bad grid text, unknown
# options) with a message.
# usage: test-polar-wheel.sh POLAR-WHEEL IMAGE.png
set -u
tool="$1"
image="$2"
. "$(dirname "$0")/tool-test-lib.sh"

im=/usr/bin/convert
[ -x "$im" ] || im=convert

# Channel values 0..255 of one pixel as "r g b".
pixel() {
    "$im" "$1" -format "%[fx:int(255*p{$2,$3}.r+0.5)] %[fx:int(255*p{$2,$3}.g+0.5)] %[fx:int(255*p{$2,$3}.b+0.5)]" info:
}
# Which channel is the largest: r, g or b.
dominant() {
    echo "$1" | awk '{ if ($1 > $2 && $1 > $3) print "r"; else if ($2 > $1 && $2 > $3) print "g"; else if ($3 > $1 && $3 > $2) print "b"; else print "-" }'
}

expect 1
expect 2 "$dir/out" --bogus
echo '{"1_ColorSpace":"lab"}' > "$dir/bad.json"
expect 2 "$dir/bad" --grid "$dir/bad.json"
[ -e "$dir/bad/view.png" ] && fail "a refused grid still wrote view.png"

expect 0 "$dir/plain"
for m in HSL HSV HSI Lab YUV AHSL HCY; do
    f="$dir/plain/wheel-$m.png"
    is_png "$f" || continue
    [ "$(png_size "$f")" = "721 721" ] || fail "$f is $(png_size "$f")"
    # Half the full-saturation radius (0.43 of 350) at 45, 165 and 285
    # degrees counter-clockwise from the positive x axis.
    for hue in "45 r" "165 g" "285 b"; do
        set -- $hue
        x=$(awk -v a="$1" 'BEGIN { printf "%d", 360 + 150.5 * cos(a * 3.14159265 / 180) }')
        y=$(awk -v a="$1" 'BEGIN { printf "%d", 360 - 150.5 * sin(a * 3.14159265 / 180) }')
        got=$(dominant "$(pixel "$f" "$x" "$y")")
        [ "$got" = "$2" ] || fail "$m at $1 degrees: $(pixel "$f" "$x" "$y"), expected $2 to lead"
    done
    # The centre is grey.
    c=$(pixel "$f" 360 360)
    echo "$c" | awk '{ d = ($1 > $2 ? $1 - $2 : $2 - $1) + ($2 > $3 ? $2 - $3 : $3 - $2); exit d > 12 }' ||
        fail "$m centre is not grey: $c"
done
is_png "$dir/plain/view.png" && { [ "$(png_size "$dir/plain/view.png")" = "480 480" ] || fail "view is $(png_size "$dir/plain/view.png")"; }

# A grid that moves outer nodes of sectors 1..3: the screenshot changes
# there and stays the same on the opposite side.
/usr/bin/python3 - "$dir/grid.json" <<'PY'
import json, sys
S = K = 8
d = [{'x': 0, 'y': 0, 'z': 0} for _ in range(S * K)]
for s in (1, 2, 3):
    d[6 * S + s] = {'x': 0.05, 'y': -0.12, 'z': 0.5}
open(sys.argv[1], 'w').write(json.dumps({'1_ColorSpace': 'HSL', '2_GridSize': {'circles': K, 'sectors': S},
                                         '3_GridData': d}, sort_keys=True, separators=(',', ':')))
PY
expect 0 "$dir/moved" --grid "$dir/grid.json" --image "$image"
if is_png "$dir/moved/view.png" && is_png "$dir/plain/view.png"; then
    up=$(compare -metric AE "$dir/plain/view.png[120x120+240+40]" "$dir/moved/view.png[120x120+240+40]" null: 2>&1)
    down=$(compare -metric AE "$dir/plain/view.png[100x100+60+330]" "$dir/moved/view.png[100x100+60+330]" null: 2>&1)
    [ "${up%% *}" -gt 200 ] 2>/dev/null || fail "moved nodes do not show: $up pixels differ"
    # Only the source image's colour overlay may differ down there.
    [ "${down%% *}" -lt 2000 ] 2>/dev/null || fail "the far side changed: $down pixels differ"
fi
[ -n "${POLAR_WHEEL_VERBOSE:-}" ] && echo "up $up down $down"
exit $status
