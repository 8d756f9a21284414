#!/bin/sh
# The command-line tools run where there is no display, as on a server or in
# a shell script: each row of the table below starts one tool with DISPLAY,
# WAYLAND_DISPLAY and QT_QPA_PLATFORM unset, on small inputs made here, and
# wants exit code 0 and its output (a file, a folder with files, or text on
# standard output for "-"), and none of the debugging traces of the library
# on standard output or error (they belong in the log at debug level), also
# with an AppImage's APPDIR set. A platform the
# user names is still the one taken when it can start; one that cannot (no
# server to reach, no plugin of that name) gives way to the offscreen one, so
# a tool runs whatever QT_QPA_PLATFORM says. The demos
# that need a display end without one with exit code 1 and one line that
# says so (no abort), and so do they on a platform Qt has no plugin for;
# they still run on a platform the user names.
# usage: test-headless.sh PYTHON3 LUT.cube DNG-DIR|- NAME=PATH...
#   NAME=PATH: each tool of the table and each display demo, and its
#   program; DNG-DIR holds the synthetic camera files of the RAW tests ("-"
#   skips the raw-info rows).
set -u
python="$1"
lut="$2"
dngs="$3"
shift 3
tools="$*"
here=$(cd "$(dirname "$0")" && pwd)
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
status=0
ulimit -c 0
fail() { echo "FAIL: $*"; status=1; }

program() {
    for pair in $tools; do
        [ "${pair%%=*}" = "$1" ] && { echo "${pair#*=}"; return 0; }
    done
    return 1
}

cd "$dir" || exit 1
TOOLS_DIR="$here" "$python" - <<'PY' || exit 1
import os, sys
sys.path.insert(0, os.environ["TOOLS_DIR"])
from tool_png import write
W, H = 48, 32
# Two colour regions with a soft ramp (the masking tools want something to
# separate), a second picture, a grey mask and the strokes of the mask run
# (1 drop on the left, 2 keep on the right).
write("rgb.png", W, H, 2, lambda y: b"".join(bytes((20 + x, 60 + y, 170) if x < 24 else (225, 190 - y, 50 + x))
                                             for x in range(W)))
write("rgb2.png", W, H, 2, lambda y: b"".join(bytes((5 * x % 256, 8 * y % 256, 128)) for x in range(W)))
write("grey.png", W, H, 0, lambda y: bytes(0 if x < 20 else 255 if x >= 28 else 32 * (x - 20) for x in range(W)))
write("strokes.png", W, H, 0, lambda y: bytes(1 if 3 <= x < 10 else 2 if 38 <= x < 45 else 0 for x in range(W)))
open("raw.bin", "wb").write(bytes(i * 7 % 251 for i in range(4096)))
open("ws.txt", "w").write("fill 0 0 4 4 255 0 0 255\nundo\n")
PY
cp "$lut" lut.cube || exit 1

# tool  output  arguments (in this folder; later rows may read earlier outputs)
table=$(cat <<'ROWS'
imgconv           rgb.tif        rgb.png rgb.tif
imgconv           rgb.ilvex      rgb.png rgb.ilvex
imgconv           imgconv.png    rgb.tif imgconv.png --info
tiffread          tiffread.png   rgb.tif tiffread.png
tagdump           -              rgb.tif
tagdump           orient.png     rgb.png --orient 6 orient.png
ilvex-dump        composite.png  rgb.ilvex --composite composite.png
codec-run         raw.z          ZipCodec encode --type u8 --order le --count 4096 raw.bin raw.z
cmm-iccinfo       srgb.icc       --builtin sRGB --out srgb.icc
cmm-iccinfo       -              srgb.icc
cmm-convert       cmyk.png       rgb.png cmyk.png --from '*sRGB' --to '*CMYK' --intent 0
raw-info          thumb.png      orientation_6.dng --thumb thumb.png
mask-compute      mask.png       rgb.png strokes.png mask.png --foreground fg.png
mask-segments     segments.png   rgb.png segments.png
mask-mix          mix.png        rgb.png rgb2.png grey.png mix.png
normal-blend      blend.png      rgb.png rgb2.png blend.png --opacity 0.5
compose           compose.png    compose.png rgb.png rgb2.png:Multiply:50
resample          resample.png   rgb.png resample.png --method bicubic --size 20x15
pyramid-dump      pyramid        rgb.png pyramid
morph             morph.png      grey.png morph.png --dilate 2
transform         transform.png  rgb.png transform.png --kernel bilinear --rotate 30 --scale 0.5
lut-apply         lut.png        rgb.png lut.cube lut.png
lut-convert       lut.3dl        lut.cube lut.3dl
adjust-apply      invert.png     rgb.png invert.png Invert
histogram-dump    -              rgb.png
chroma-key        key.png        rgb.png key.png --key 20,60,170
refine-edge       refined.png    rgb.png grey.png refined.png --smooth 2
blendsheet        sheet.png      sheet.png
doc-model         path.png       raster path.png --shape square --size 10 --pos 3.5,2
ws-script         ws             rgb.png ws.txt ws
shape-render      shapes         shapes
text-render       text           text
polar-wheel       wheels         wheels
save-options-page options.png    --format png options.png
effects-demo      effects        rgb.png effects
strokes-demo      drawn.png      rgb.png drawn.png --mode 1 --size 5 --path "5.5,5.5 20.5,5.5"
brush-demo        brushed.png    rgb.png brushed.png --mode 8 --path "5,10 40,10" --size 6
quickselect-demo  quick.png      rgb.png quick.png --tolerance 20 --mode replace --path "5,5 20,10" --size 6
selection-demo    selection.png  48 32 selection.png --shape rect --points "5,5 20,20"
loupe-demo        loupe.png      rgb.png 10 10 loupe.png
style-gallery     gallery        gallery
ROWS
)

headless() { env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$@"; }

# Traces of the tools, the selection code and the GL probe that are no
# message for a user: on an offscreen platform the missing X display and
# accelerator are no error either.
cat > traces.txt <<'TRACES'
SmartTool::penStroke() : lambda =
SmartTool::penCircle() : lambda =
SmartTool::setLambda(
SmartTool::DrawPair()
SmartTool::SignalFromWorkThread()
cByColorPotting(
~SmartTool() exec
~BrushTool() exec
~EyeDropperTool() exec
~DataUtils()
pWS->InvalidateSelection() exec
XLib isn't available
No graphic 3d accelerator
calcThread::run(): dc_dst = dc_src
APPDIR=
SmartTool::DeleteSmallHoles(
ApplySelect_PP(
MakeBinaryMap_PP(
fillByList(
IlvexApplication ctor
OGL extention
OGL extension
registerTypedef
loadIconForEngine
This plugin does not support
exception caught
writtenBytes
empty ColorMatrix
Open thumbnail
TRACES

n=0
echo "$table" | {
    while read -r name out args; do
        n=$((n + 1))
        if [ "$name" = raw-info ]; then
            [ "$dngs" = - ] && { echo "skip: $name (no camera files)"; continue; }
            cp "$dngs/orientation_6.dng" . || { fail "no $dngs/orientation_6.dng"; continue; }
        fi
        tool=$(program "$name") || { fail "$name: no program given"; continue; }
        eval "set -- $args"
        headless "$tool" "$@" >"out$n.txt" 2>"err$n.txt"
        code=$?
        if grep -F -f traces.txt "out$n.txt" "err$n.txt" >"traces$n.txt"; then
            fail "$name $args printed debugging traces:"
            cat "traces$n.txt"
        fi
        if grep -qx '' "err$n.txt"; then
            fail "$name $args printed empty lines on standard error"
        fi
        if [ "$code" -ne 0 ]; then
            fail "$name $args -> exit $code"
            cat "err$n.txt"
        elif [ "$out" = - ]; then
            [ -s "out$n.txt" ] || fail "$name $args: nothing on standard output"
        elif [ -d "$out" ]; then
            [ -n "$(ls -A "$out")" ] || fail "$name $args: $out is empty"
        else
            [ -s "$out" ] || fail "$name $args: no $out"
        fi
    done
    exit $status
} || status=1

mkdir -p "$dir/runtime" && chmod 700 "$dir/runtime"
# A desktop session's platform where its server cannot be reached, and a
# platform Qt has no plugin for: every tool of the table still runs (on the
# offscreen platform), with exit code 0 and its output, no abort and no core,
# and the unreachable server's plugin says nothing.
for platform in wayland bogus-platform xcb "wayland;xcb"; do
    echo "$table" | {
        while read -r name out args; do
            [ "$name" = raw-info ] && [ "$dngs" = - ] && continue
            tool=$(program "$name") || continue
            eval "set -- $args"
            [ "$out" = - ] || rm -rf "$out"
            env -u DISPLAY -u WAYLAND_DISPLAY XDG_RUNTIME_DIR="$dir/runtime" QT_QPA_PLATFORM="$platform" \
                "$tool" "$@" >out.txt 2>err.txt
            code=$?
            if [ "$code" -ne 0 ]; then
                fail "$name $args on QT_QPA_PLATFORM=$platform -> exit $code"
                cat err.txt
            elif [ "$out" = - ]; then
                [ -s out.txt ] || fail "$name $args on QT_QPA_PLATFORM=$platform: nothing on standard output"
            elif [ ! -s "$out" ] && [ -z "$(ls -A "$out" 2>/dev/null)" ]; then
                fail "$name $args on QT_QPA_PLATFORM=$platform: no $out"
            fi
            if grep -E 'wl_display|XDG_RUNTIME_DIR is invalid|could not connect to display|could be initialized' \
                err.txt; then
                fail "$name $args on QT_QPA_PLATFORM=$platform: the platform's failure on standard error"
            fi
        done
        exit $status
    } || status=1
done
# A file a reader refuses: the tool's own message alone on standard error,
# one line; where the reader failed goes to the log at debug level.
printf '\211PNG\r\n\032\n\000\000\000\rIHDR\000\000\000\060\000\000\000\040\010\002\000\000\000' >damaged.png
printf 'BM\350\003\000\000\000\000\000\000\066\000\000\000(\000\000\000d\000\000\000d\000\000\000\001\000\030\000' >damaged.bmp
printf '<svg xmlns="http://www.w3.org/2000/svg"><rect' >damaged.svg
if tool=$(program imgconv); then
    for args in "damaged.png refused.tif" "damaged.bmp refused.tif" "--svg damaged.svg refused.png"; do
        eval "set -- $args"
        headless XDG_RUNTIME_DIR="$dir/runtime" "$tool" "$@" >out.txt 2>err.txt
        code=$?
        [ "$code" -eq 1 ] || fail "imgconv $args -> exit $code, expected 1"
        [ "$(wc -l <err.txt)" -eq 1 ] && grep -q '^imgconv: ' err.txt ||
            { fail "imgconv $args: standard error is not the tool's one line"; cat err.txt; }
    done
fi

# With an AppImage's APPDIR set the tools print none of the traces either:
# where a program runs from is no output of it.
echo "$table" | {
    while read -r name out args; do
        case $name in imgconv | save-options-page | quickselect-demo | mask-compute) ;; *) continue ;; esac
        tool=$(program "$name") || continue
        eval "set -- $args"
        APPDIR="$dir/appdir" headless "$tool" "$@" >out.txt 2>err.txt
        if grep -F -f traces.txt out.txt err.txt; then fail "$name $args with APPDIR set printed traces"; fi
    done
    exit $status
} || status=1

# The user's platform wins over the offscreen one when it can start, for the
# GUI application of imgconv and the widget application of save-options-page;
# one that does not exist is tried (Qt's loader names it) and the tool runs
# on the offscreen one.
for name in imgconv save-options-page; do
    tool=$(program "$name") || { fail "$name: no program given"; continue; }
    case $name in
    imgconv) set -- rgb.png platform.png ;;
    *) set -- --format png platform.png ;;
    esac
    rm -f platform.png
    env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=no-such-platform "$tool" "$@" >/dev/null 2>err.txt ||
        { fail "$name did not run on the offscreen platform after one that does not exist"; cat err.txt; }
    grep -q no-such-platform err.txt || { fail "$name: the named platform is not the one tried"; cat err.txt; }
    [ -s platform.png ] || fail "$name wrote nothing after a platform that does not exist"
    rm -f platform.png
    env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=minimal "$tool" "$@" >/dev/null 2>err.txt ||
        { fail "$name on the minimal platform"; cat err.txt; }
    [ -s platform.png ] || fail "$name wrote nothing on the minimal platform"
done

# The demos that show windows: without a display, exit code 1 and one line
# naming what is missing instead of Qt's abort; the check comes before
# anything else, so the arguments do not matter. A platform without a
# display server that the user names is taken.
for name in viewer-demo imagewindow-demo gpu-probe docking-demo lut-editor-demo adjust-panels-demo; do
    tool=$(program "$name") || { fail "$name: no program given"; continue; }
    headless "$tool" rgb.png >out.txt 2>err.txt
    code=$?
    [ "$code" -eq 1 ] || fail "$name without a display -> exit $code, expected 1"
    line="$name: needs a display (DISPLAY is not set); run it under xvfb-run"
    if [ "$(wc -l <err.txt)" -ne 1 ] || [ "$(cat err.txt)" != "$line" ]; then
        fail "$name without a display: standard error is not the one line '$line'"
        cat err.txt
    fi
    env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb "$tool" rgb.png >out.txt 2>err.txt
    code=$?
    [ "$code" -eq 1 ] && grep -qxF "$line" err.txt ||
        { fail "$name on xcb without DISPLAY -> exit $code"; cat err.txt; }
done
# The host and the filter without a display, and all eight with a DISPLAY
# where no X server answers: the one line and exit code 1, no abort.
free=99
while [ -e "/tmp/.X$free-lock" ] || [ -e "/tmp/.X11-unix/X$free" ]; do free=$((free + 1)); done
for name in zbq_host ilvex-zbq viewer-demo imagewindow-demo gpu-probe docking-demo lut-editor-demo \
    adjust-panels-demo; do
    tool=$(program "$name") || { fail "$name: no program given"; continue; }
    arg=rgb.png displays=":$free"
    [ "$name" = ilvex-zbq ] && arg=--master-link="$dir/no-link"
    case $name in zbq_host | ilvex-zbq) displays="- :$free" ;; esac
    for display in $displays; do
        why="cannot connect to DISPLAY $display" assign=DISPLAY=$display
        [ "$display" = - ] && why="DISPLAY is not set" assign=
        env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM $assign "$tool" "$arg" >out.txt 2>err.txt
        code=$?
        line="$name: needs a display ($why); run it under xvfb-run"
        [ "$code" -eq 1 ] && [ "$(cat err.txt)" = "$line" ] ||
            { fail "$name with DISPLAY $display -> exit $code, expected 1 and '$line'"; cat err.txt; }
    done
done
# Wayland named with no compositor to connect to (none named, one named
# that does not exist, no runtime folder): the one line, no abort in Qt.
for name in zbq_host ilvex-zbq viewer-demo imagewindow-demo gpu-probe docking-demo lut-editor-demo \
    adjust-panels-demo; do
    tool=$(program "$name") || { fail "$name: no program given"; continue; }
    arg=rgb.png
    [ "$name" = ilvex-zbq ] && arg=--master-link="$dir/no-link"
    for wayland in - no-such-wayland "$dir/runtime/absent"; do
        why="cannot connect to WAYLAND_DISPLAY $wayland" assign=WAYLAND_DISPLAY=$wayland
        [ "$wayland" = - ] && why="WAYLAND_DISPLAY is not set" assign=
        env -u DISPLAY -u WAYLAND_DISPLAY XDG_RUNTIME_DIR="$dir/runtime" QT_QPA_PLATFORM=wayland $assign \
            "$tool" "$arg" >out.txt 2>err.txt
        code=$?
        line="$name: needs a display ($why); run it under xvfb-run"
        [ "$code" -eq 1 ] && [ "$(cat err.txt)" = "$line" ] ||
            { fail "$name on wayland ${assign:-unset} -> exit $code, expected 1 and '$line'"; cat err.txt; }
    done
    env -u DISPLAY -u WAYLAND_DISPLAY -u XDG_RUNTIME_DIR QT_QPA_PLATFORM=wayland "$tool" "$arg" >out.txt 2>err.txt
    code=$?
    line="$name: needs a display (WAYLAND_DISPLAY is not set); run it under xvfb-run"
    [ "$code" -eq 1 ] && [ "$(cat err.txt)" = "$line" ] ||
        { fail "$name on wayland without XDG_RUNTIME_DIR -> exit $code"; cat err.txt; }
done

# A platform Qt has no plugin for, named alone or before another such name,
# or in the other case: instead of Qt's four lines and an abort with a core,
# the display check's exit code 1 and one line that names it and the
# plugins there are.
for name in zbq_host ilvex-zbq viewer-demo imagewindow-demo gpu-probe docking-demo lut-editor-demo \
    adjust-panels-demo; do
    tool=$(program "$name") || { fail "$name: no program given"; continue; }
    arg=rgb.png
    [ "$name" = ilvex-zbq ] && arg=--master-link="$dir/no-link"
    for platform in bogus "bogus;no-such-platform:option" XCB-BOGUS; do
        env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM="$platform" "$tool" "$arg" >out.txt 2>err.txt
        code=$?
        first=${platform%%;*}
        line="$name: no Qt platform plugin \"$first\" (there are: "
        [ "$code" -eq 1 ] && [ "$(wc -l <err.txt)" -eq 1 ] && grep -qF "$line" err.txt && grep -q offscreen err.txt ||
            {
                fail "$name on QT_QPA_PLATFORM=$platform -> exit $code, expected 1 and one line '$line...'"
                cat err.txt
            }
    done
done
# A plugin name in any case is Qt's: an uppercase OFFSCREEN is no missing
# plugin (the check lets it start).
if tool=$(program adjust-panels-demo); then
    env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=OFFSCREEN "$tool" rgb.png --panel bw --shot upper.png \
        >out.txt 2>err.txt || { fail "adjust-panels-demo on QT_QPA_PLATFORM=OFFSCREEN -> exit $?"; cat err.txt; }
    [ -s upper.png ] || fail "adjust-panels-demo wrote no shot on QT_QPA_PLATFORM=OFFSCREEN"
fi

if tool=$(program adjust-panels-demo); then
    env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=offscreen "$tool" rgb.png --panel bw --shot panel.png \
        >out.txt 2>err.txt || { fail "adjust-panels-demo on the offscreen platform -> exit $?"; cat err.txt; }
    [ -s panel.png ] || fail "adjust-panels-demo wrote no shot on the offscreen platform"
    # A relative XDG_CONFIG_HOME is ignored for the settings, as for the data
    # and cache folders: they go to ~/.config, not below the working folder.
    mkdir -p "$dir/home"
    env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=offscreen HOME="$dir/home" XDG_CONFIG_HOME=relative-config \
        "$tool" rgb.png --panel bw --shot panel2.png >out.txt 2>err.txt ||
        { fail "adjust-panels-demo with a relative XDG_CONFIG_HOME -> exit $?"; cat err.txt; }
    [ -e relative-config ] && fail "a relative XDG_CONFIG_HOME put settings below the working folder"
    ls "$dir/home/.config/ILVEX/"*.conf >/dev/null 2>&1 ||
        fail "no settings in ~/.config/ILVEX with a relative XDG_CONFIG_HOME"
fi

[ "$status" -eq 0 ] && echo "all command-line tools ran without a display"
exit $status
