#!/bin/sh
# The private X server of tests/run_with_xvfb.sh serves the programs a test
# starts one after another as one server: it does not reset when the last
# client leaves (a program that connected during such a reset was refused
# on a loaded machine), so a property one program sets on the root window is
# still there for the next. A server that ends under its program is named in
# the launcher's output.
# usage: check-xvfb-launcher.sh RUN_WITH_XVFB
set -u
launcher="$1"
status=0
fail() { echo "FAIL: $*"; status=1; }

out=$(sh "$launcher" sh -c '
    xprop -root -f ILVEX_LAUNCHER_CHECK 8s -set ILVEX_LAUNCHER_CHECK kept || exit 3
    for i in 1 2 3; do
        xprop -root ILVEX_LAUNCHER_CHECK || exit 4
    done' 2>&1)
code=$?
[ "$code" -eq 0 ] || fail "three programs on one server -> exit $code: $out"
case "$out" in
*'ILVEX_LAUNCHER_CHECK(STRING) = "kept"'*) ;;
*) fail "the root window lost its property between programs (the server reset): $out" ;;
esac

# The program stops its own server (a child of the launcher, as the program
# is) and fails: the launcher says why.
out=$(sh "$launcher" sh -c 'kill "$(pgrep -P "$PPID" -x Xvfb)"; sleep 0.3; exit 5' 2>&1)
code=$?
[ "$code" -eq 5 ] || fail "a failed program's exit code was not kept: $code"
case "$out" in
*"ended before the program"*) ;;
*) fail "a server that ended under its program was not named: $out" ;;
esac
[ "$status" -eq 0 ] && echo "the launcher's server serves programs in turn and is named when it ends early"
exit "$status"
