#!/bin/sh
# adjust-panels-demo: every panel writes a shot wider than the picture alone
# (panel and preview side by side); bad arguments are refused.
set -e
demo="$1"
image="$2"
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
for panel in brightness vibrance bw threshold posterize levels curves huesat exposure; do
    "$demo" "$image" --panel "$panel" --shot "$dir/$panel.png" >"$dir/log" 2>&1 || {
        echo "FAIL: $panel exited with $?"; cat "$dir/log"; exit 1; }
    test -s "$dir/$panel.png" || { echo "FAIL: $panel wrote no shot"; exit 1; }
    width=$(python3 -c "import struct,sys; d=open(sys.argv[1],'rb').read(24); print(struct.unpack('>I', d[16:20])[0])" "$dir/$panel.png")
    [ "$width" -gt 700 ] || { echo "FAIL: $panel shot is $width wide"; exit 1; }
done
if "$demo" "$image" --panel nosuch >/dev/null 2>&1; then
    echo "FAIL: an unknown panel was accepted"; exit 1
fi
if "$demo" "$dir/missing.png" --panel bw >/dev/null 2>&1; then
    echo "FAIL: a missing image was accepted"; exit 1
fi
echo OK
