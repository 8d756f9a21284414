#!/bin/sh
# lut-editor-demo: a shot of the editor over an image, on a new LUT and on a
# LUT file, larger than the dialog's minimum; bad arguments, a missing image
# and an unreadable LUT are refused. Runs on the tests' private X server.
set -e
if [ -z "${LUT_DEMO_UNDER_XVFB:-}" ] && command -v Xvfb >/dev/null 2>&1; then
    LUT_DEMO_UNDER_XVFB=1 ILVEX_XVFB_SCREEN=1280x1024x24 exec sh "$(dirname "$0")/../tests/run_with_xvfb.sh" \
        env LUT_DEMO_UNDER_XVFB=1 sh "$0" "$@"
fi
demo="$1"
image="$2"
lut="$3"
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
size() {
    /usr/bin/python3 -c "import struct,sys; d=open(sys.argv[1],'rb').read(24); print(*struct.unpack('>II', d[16:24]))" "$1"
}
for case in new file; do
    if [ "$case" = new ]; then
        "$demo" "$image" --shot "$dir/$case.png" >"$dir/log" 2>&1 || { echo "FAIL: $case exited with $?"; cat "$dir/log"; exit 1; }
    else
        "$demo" "$image" "$lut" --shot "$dir/$case.png" >"$dir/log" 2>&1 || { echo "FAIL: $case exited with $?"; cat "$dir/log"; exit 1; }
    fi
    test -s "$dir/$case.png" || { echo "FAIL: $case wrote no shot"; exit 1; }
    set -- $(size "$dir/$case.png")
    [ "$1" -ge 836 ] && [ "$2" -ge 638 ] || { echo "FAIL: $case shot is $1 x $2"; exit 1; }
done
if "$demo" >/dev/null 2>&1; then echo "FAIL: no arguments were accepted"; exit 1; fi
if "$demo" "$image" --bogus >/dev/null 2>&1; then echo "FAIL: an unknown option was accepted"; exit 1; fi
if "$demo" "$dir/missing.png" --shot "$dir/x.png" >/dev/null 2>&1; then echo "FAIL: a missing image was accepted"; exit 1; fi
printf 'LUT_3D_SIZE 2\n0 0 0\n' >"$dir/broken.cube"
if "$demo" "$image" "$dir/broken.cube" --shot "$dir/x.png" >/dev/null 2>&1; then
    echo "FAIL: a broken LUT was accepted"; exit 1
fi
echo "lut-editor-demo: ok"
