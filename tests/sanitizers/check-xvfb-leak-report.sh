#!/bin/sh
# LeakSanitizer still sees the project's own leaks in GL programs on the
# private X server. The probe draws with the real driver and ends its
# application object (which closes the display and Mesa's GLX screens) under
# the suppressions of `make asan-test`, run through tests/run_with_xvfb.sh as
# every GL test is:
# - without a planted leak it ends cleanly, and the driver is still mapped
#   after the display closed (the launcher keeps it loaded, so what it holds
#   stays reachable and is not reported);
# - with one it fails with the sanitizer's exit code, and the report has that
#   block alone, grown by realloc in the probe's planting function, so no
#   suppression, launcher setting or driver handling hides a leak of ours.
#
#   check-xvfb-leak-report.sh RUN_WITH_XVFB PROBE SUPPRESSIONS
set -u

if [ $# -ne 3 ]; then
    echo "usage: check-xvfb-leak-report.sh RUN_WITH_XVFB PROBE SUPPRESSIONS" >&2
    exit 2
fi
launcher=$1
probe=$2
suppressions=$3

# Where LeakSanitizer cannot stop threads the caller turns it off
# (README: ASAN_OPTS=detect_leaks=0); there is nothing to check then.
case ":${ASAN_OPTIONS:-}:${LSAN_OPTIONS:-}:" in
*:detect_leaks=0:* | *:detect_leaks=false:*)
    echo "leak detection is off, nothing to check"
    exit 77
    ;;
esac

# The caller's options first: the suppression file and the exit code checked
# here win over theirs.
ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}exitcode=66"
LSAN_OPTIONS="${LSAN_OPTIONS:+$LSAN_OPTIONS:}suppressions=$suppressions"
export ASAN_OPTIONS LSAN_OPTIONS
# Function names in the report need the symbolizer.
if [ -z "${ASAN_SYMBOLIZER_PATH:-}" ] && ! command -v llvm-symbolizer >/dev/null 2>&1 &&
    [ -x /usr/lib/llvm-14/bin/llvm-symbolizer ]; then
    PATH="/usr/lib/llvm-14/bin:$PATH"
    export PATH
fi

out=$(mktemp /tmp/ilvex-leak-report-XXXXXX) || exit 1
trap 'rm -f "$out"' EXIT
failed=0
fail() {
    echo "FAIL: $1" >&2
    failed=1
}
# Prints the run's output after its failures.
show() {
    if [ "$failed" -ne 0 ]; then
        echo "--- output of: probe $1" >&2
        cat "$out" >&2
        exit 1
    fi
}

"$launcher" "$probe" >"$out" 2>&1
rc=$?
[ "$rc" -eq 0 ] || fail "the probe without a planted leak ended with $rc"
! grep -q "LeakSanitizer" "$out" || fail "the probe without a planted leak has a leak report"
grep -q "^GL driver after the display closed: /.*_dri\.so$" "$out" ||
    fail "the GL driver did not stay loaded after the display closed"
show "(no planted leak)"

"$launcher" "$probe" --leak >"$out" 2>&1
rc=$?
[ "$rc" -eq 66 ] || fail "the probe with a planted leak ended with $rc, not the sanitizer's 66"
grep -q "ERROR: LeakSanitizer: detected memory leaks" "$out" || fail "no leak report"
# The planted block's report: allocated by realloc, called from the planting
# function.
awk '/^Direct leak of 4321 byte\(s\) in 1 object\(s\) allocated from:/ { block = 1; next }
     block && /^$/ { exit }
     block && / #0 .* in (__interceptor_)?realloc / { grown = 1 }
     block && / #1 .* in .*plantLeakInProjectCode/ { named = 1 }
     END { exit !(grown && named) }' "$out" ||
    fail "the planted block is not reported as grown by realloc in plantLeakInProjectCode"
# Nothing else leaked: no block of the driver, of Qt or of the GPU library.
grep -q "^SUMMARY: AddressSanitizer: 4321 byte(s) leaked in 1 allocation(s)\.$" "$out" ||
    fail "the report is not the planted block alone"
show "--leak"
echo "the planted leak is reported alone; without it nothing is, and the GL driver stays loaded"
