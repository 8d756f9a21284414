#!/bin/sh
# The window programs start every time on an X server that resets when its
# last client leaves, as xvfb-run starts one (no -noreset), beside a CPU
# load: a program whose display check left the server without a client met
# the reset with Qt's own connection right after, and Qt aborted ("could not
# connect to display", exit 134) in a few runs of a hundred.
# usage: check-window-starts.sh STARTS SAMPLE ADJUST-PANELS-DEMO LUT-EDITOR-DEMO DOCKING-DEMO ZBQ_HOST FILTER
set -u
if [ $# -ne 7 ]; then
    echo "usage: check-window-starts.sh STARTS SAMPLE ADJUST-PANELS-DEMO LUT-EDITOR-DEMO DOCKING-DEMO ZBQ_HOST FILTER" >&2
    exit 2
fi
starts=$1 sample=$2 panels=$3 editor=$4 docking=$5 host=$6 filter=$7
command -v Xvfb >/dev/null 2>&1 || { echo "skipped: no Xvfb"; exit 77; }
# What is checked here is the start against the server's reset, which the
# plain build shows; under the address sanitizer the GL driver needs the
# settings of tests/run_with_xvfb.sh (its unwinding would otherwise wait on
# the driver's lock for ever), and the sanitizer looks at nothing new.
if [ -n "${ASAN_OPTIONS:-}" ]; then
    echo "skipped under the address sanitizer"
    exit 77
fi

dir=$(mktemp -d /tmp/ilvex-starts-XXXXXX) || exit 1
loads=
cleanup() {
    for p in $loads; do kill "$p" 2>/dev/null; done
    [ -n "${xvfb:-}" ] && kill "$xvfb" 2>/dev/null
    rm -rf "$dir"
}
trap cleanup EXIT
# Ended from outside (a test's time limit), the load and the server go too.
trap 'cleanup; exit 1' INT TERM

# As xvfb-run starts the server: no -noreset.
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$dir/display" 2>"$dir/xvfb.log" &
xvfb=$!
tries=0
while [ ! -s "$dir/display" ]; do
    if ! kill -0 "$xvfb" 2>/dev/null || [ "$tries" -gt 200 ]; then
        echo "Xvfb did not start:"; cat "$dir/xvfb.log"; exit 1
    fi
    tries=$((tries + 1))
    sleep 0.05
done
DISPLAY=:$(head -n 1 "$dir/display")
export DISPLAY
unset QT_QPA_PLATFORM WAYLAND_DISPLAY
export HOME="$dir/home" XDG_RUNTIME_DIR="$dir/run"
mkdir -m 700 "$HOME" "$XDG_RUNTIME_DIR"

# A load beside the starts: two busy loops.
for _ in 1 2; do
    sh -c 'while :; do :; done' &
    loads="$loads $!"
done

failed=0
run() {
    name=$1
    shift
    i=0
    while [ "$i" -lt "$starts" ]; do
        i=$((i + 1))
        "$@" > "$dir/out.txt" 2>&1
        rc=$?
        if [ "$rc" -ne 0 ]; then
            echo "$name, start $i: exit $rc"
            cat "$dir/out.txt"
            failed=1
            return
        fi
    done
    echo "$name: $starts of $starts starts"
}
run adjust-panels-demo "$panels" "$sample" --panel levels --shot "$dir/levels.png"
run lut-editor-demo "$editor" "$sample" --shot "$dir/editor.png"
run docking-demo "$docking" --script --shot "$dir/dock"
run zbq_host "$host" --auto apply --filter "$filter" "$sample" "$dir/result.png"
exit $failed
