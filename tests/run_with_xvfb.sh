#!/bin/sh
# Runs a test program on a private X server. Xvfb chooses a free display
# itself (-displayfd) and is stopped when the program ends, whatever its
# result. OpenGL goes through Mesa's software rasteriser on a 24-bit screen,
# so GL results do not depend on the machine's graphics hardware.
# ILVEX_XVFB_SCREEN (WIDTHxHEIGHTxDEPTH, default 800x600x24) and ILVEX_XVFB_DPI
# (default: the server's own) give a test another screen.
set -u

screen=${ILVEX_XVFB_SCREEN:-800x600x24}
dpi_option=
if [ -n "${ILVEX_XVFB_DPI:-}" ]; then
    dpi_option="-dpi $ILVEX_XVFB_DPI"
fi

dir=$(mktemp -d /tmp/ilvex-xvfb-XXXXXX) || exit 1
# -noreset: a test that starts its programs one after another must not meet
# the reset the server makes when its last client leaves. On a loaded
# machine a program that connects while the server resets is refused ("could
# not connect to display") though the server is up.
# $dpi_option stays unquoted: empty, or the option and its value.
# shellcheck disable=SC2086
Xvfb -displayfd 3 -screen 0 "$screen" $dpi_option -nolisten tcp -noreset 3>"$dir/display" 2>"$dir/xvfb.log" &
pid=$!

tries=0
while [ ! -s "$dir/display" ]; do
    if ! kill -0 "$pid" 2>/dev/null || [ "$tries" -gt 200 ]; then
        echo "Xvfb did not start:" >&2
        cat "$dir/xvfb.log" >&2
        kill "$pid" 2>/dev/null
        rm -rf "$dir"
        exit 1
    fi
    tries=$((tries + 1))
    sleep 0.05
done
display=$(head -n 1 "$dir/display")

# Mesa's software rasteriser compiles its shaders with LLVM, which registers
# their unwind tables while holding the unwinder's lock and allocates
# meanwhile. Under AddressSanitizer a malloc that unwinds the slow way would
# then wait for that lock forever, so these programs unwind the fast way.
if [ -n "${ASAN_OPTIONS:-}" ]; then
    ASAN_OPTIONS="$ASAN_OPTIONS:fast_unwind_on_malloc=1"
    export ASAN_OPTIONS
fi

# Under AddressSanitizer the GL driver stays loaded until the process ends.
# Mesa's GLX loads it (swrast_dri.so here) for a display's screens when the
# display first meets GLX, and unloads it with dlclose when the display
# closes: XCloseDisplay, which Qt's xcb platform calls when the application
# object goes. Blocks the driver keeps until exit are then referenced only
# from its own data, unmapped with it, so LeakSanitizer would report them as
# leaks of an unknown module that no suppression can name. A preloaded
# library belongs to the process from its start and is never unloaded, so
# they stay reachable; the programs' own leaks are reported as before
# (tests/sanitizers/check-xvfb-leak-report.sh). Mesa looks for its drivers
# in LIBGL_DRIVERS_PATH or in the folder "dri" beside its GLX library (the
# 64-bit one: the project builds for x86-64 only).
gl_driver() {
    dirs=$(printf '%s' "${LIBGL_DRIVERS_PATH:-}" | tr ':' ' ')
    glx=$(/sbin/ldconfig -p 2>/dev/null | sed -n 's/^[[:space:]]*libGLX_mesa\.so\.0 (.*x86-64.*) => //p' | head -n 1)
    if [ -n "$glx" ]; then
        dirs="$dirs $(dirname "$glx")/dri"
    fi
    for d in $dirs; do
        if [ -f "$d/swrast_dri.so" ]; then
            readlink -f "$d/swrast_dri.so"
            return
        fi
    done
}
preload=${LD_PRELOAD:-}
if [ -n "${ASAN_OPTIONS:-}" ]; then
    driver=$(gl_driver)
    if [ -n "$driver" ]; then
        preload="$driver${preload:+:$preload}"
    fi
fi

# The private server has no session bus: without an address libdbus would try
# to launch one through the X server.
LD_PRELOAD="$preload" DISPLAY=":$display" QT_QPA_PLATFORM=xcb LIBGL_ALWAYS_SOFTWARE=1 DBUS_SESSION_BUS_ADDRESS=disabled: "$@"
rc=$?

# A server gone before its program ended explains a failure that the
# program's own output cannot: say so, with the server's log.
# (A server that ended stays a zombie until waited for, and kill -0 still
# finds a zombie, so its state is read.)
server_state=$(sed 's/^.*) //' "/proc/$pid/stat" 2>/dev/null | cut -c1)
if [ "$rc" -ne 0 ] && { [ -z "$server_state" ] || [ "$server_state" = Z ]; }; then
    wait "$pid"
    echo "run_with_xvfb: the X server on :$display ended before the program (status $?); its log:" >&2
    cat "$dir/xvfb.log" >&2
fi

# A server that does not go on SIGTERM within five seconds (a loaded
# machine) is killed, so that a passed test never waits out its time limit.
kill "$pid" 2>/dev/null
tries=0
while kill -0 "$pid" 2>/dev/null && [ "$tries" -lt 100 ]; do
    tries=$((tries + 1))
    sleep 0.05
done
kill -9 "$pid" 2>/dev/null
wait "$pid" 2>/dev/null
rm -rf "$dir"
exit "$rc"
