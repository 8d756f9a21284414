#!/bin/sh
# Refreshes docs/images/filter-window.png, the picture of the filter window at
# the top of README.md, from a built tree:
#
#   scripts/refresh-readme-picture.sh [BUILD_DIR [OUT.png]]     (or: make readme-picture)
#
# The project's host (BUILD_DIR/bin/zbq_host) starts the real filter
# (BUILD_DIR/bin/ilvex-zbq) on samples/coffee.png on a private X server
# (xvfb-run, Mesa's software OpenGL), as `make run` does, with fresh settings
# in a private folder and the English interface. The window is moved to the
# corner and sized 1280 x 800, the pointer parked outside it; once the window
# has prepared the image and the view shows it (the photograph where the view
# maps it, the same on two grabs in a row, no progress bar), the window is
# grabbed, written as a 256-colour PNG and closed with Ctrl+S. Fails (exit 1)
# when the picture does not come within two minutes.
#
# Needs xvfb-run, xdotool, ImageMagick's import and python3-pil
# (scripts/install-deps.sh installs them).
set -eu

root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
out=${2:-$root/docs/images/filter-window.png}
case $out in /*) ;; *) out=$(pwd)/$out ;; esac

for program in zbq_host ilvex-zbq; do
    if [ ! -x "$build/bin/$program" ]; then
        echo "refresh-readme-picture: $build/bin/$program is not built (make build)" >&2
        exit 1
    fi
done
for command in xvfb-run xdotool import; do
    if ! command -v "$command" >/dev/null 2>&1; then
        echo "refresh-readme-picture: $command is missing (scripts/install-deps.sh installs it)" >&2
        exit 1
    fi
done

if [ -z "${ILVEX_PICTURE_INSIDE:-}" ]; then
    # On a screen larger than the window, so that the pointer can rest outside it.
    ILVEX_PICTURE_INSIDE=1 exec xvfb-run -a -s "-screen 0 1400x900x24 -nolisten tcp" "$0" "$build" "$out"
fi

# Everything the programs read or write through the user's environment goes
# into a private folder: the user's own settings never show in the picture.
work=$(mktemp -d /tmp/ilvex-picture-XXXXXX)
trap 'rm -rf "$work"' EXIT
for sub in home config data cache runtime app; do
    mkdir -p "$work/$sub"
done
chmod 700 "$work/runtime"
export HOME="$work/home" XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" XDG_CACHE_HOME="$work/cache"
export XDG_RUNTIME_DIR="$work/runtime" APPDIR="$work/app"
export QT_QPA_PLATFORM=xcb LIBGL_ALWAYS_SOFTWARE=1 DBUS_SESSION_BUS_ADDRESS=disabled: LANGUAGE=en_US
unset LC_ALL LC_MESSAGES LANG
# The window writes its widgets' places and the image's mapping here.
export ILVEX_TEST_GEOMETRY="$work/geometry.json"

mkdir -p "$(dirname "$out")"
/usr/bin/python3 - "$build" "$root/samples/coffee.png" "$work" "$out" <<'EOF'
import json
import os
import subprocess
import sys
import time

from PIL import Image, ImageChops, ImageStat

build, sample, work, out = sys.argv[1:5]
WIDTH, HEIGHT = 1280, 800
geometry_file = os.path.join(work, "geometry.json")


def geometry():
    try:
        with open(geometry_file, encoding="utf-8") as f:
            return json.load(f)
    except (OSError, ValueError):
        return None


def grab():
    path = os.path.join(work, "screen.png")
    subprocess.run(["import", "-window", "root", path], check=True, timeout=30)
    with Image.open(path) as im:
        return im.convert("RGB")


def xdotool(*args):
    # "search --sync" waits for the window: never longer than half a minute.
    try:
        return subprocess.run(["xdotool", *args], timeout=30).returncode
    except subprocess.TimeoutExpired:
        fail("xdotool " + " ".join(args) + " did not end")


def rect(g, name):
    x, y, w, h = g["widgets"][name]
    return x, y, x + w, y + h


def fail(text):
    print("refresh-readme-picture: " + text, file=sys.stderr)
    sys.exit(1)


host = subprocess.Popen([os.path.join(build, "bin", "zbq_host"), "--link-log", "", "--mode", "rgba8", sample,
                         os.path.join(work, "result.png")],
                        stdout=open(os.path.join(work, "host.out"), "w"), stderr=subprocess.STDOUT)
try:
    deadline = time.monotonic() + 120
    # The window is up once it has written its places with the image view.
    while True:
        g = geometry()
        if g and "ImageWindowGPU" in g.get("widgets", {}) and g.get("imageToScreen", {}).get("scaleX", 0) > 0:
            break
        if host.poll() is not None or time.monotonic() > deadline:
            fail("the filter window did not come up")
        time.sleep(0.2)
    xdotool("search", "--sync", "--onlyvisible", "--name", "Velistrom", "windowmove", "--sync", "0", "0",
            "windowsize", "--sync", str(WIDTH), str(HEIGHT))
    xdotool("mousemove", "--sync", "1399", "899")

    source = Image.open(sample).convert("RGB")
    before = None
    while True:
        time.sleep(0.5)
        g = geometry()
        if host.poll() is not None or time.monotonic() > deadline:
            fail("the view did not show the image")
        if not g or g["widgets"].get("PluginUIClass", [0, 0, 0, 0])[2:] != [WIDTH, HEIGHT]:
            continue
        screen = grab()
        window = screen.crop(rect(g, "PluginUIClass"))
        # Where the view maps the photograph, the photograph: its own pixels
        # scaled to the shown size, within a few levels (the view's colour
        # conversion and scaling).
        m = g["imageToScreen"]
        view = rect(g, "ImageWindowGPU")
        shown = (max(view[0], round(m["dx"])), max(view[1], round(m["dy"])),
                 min(view[2], round(m["dx"] + m["scaleX"] * source.width)),
                 min(view[3], round(m["dy"] + m["scaleY"] * source.height)))
        if shown[2] - shown[0] < 100 or shown[3] - shown[1] < 100:
            continue
        expected = source.resize((round(m["scaleX"] * source.width), round(m["scaleY"] * source.height)),
                                 Image.BILINEAR)
        offset = (shown[0] - round(m["dx"]), shown[1] - round(m["dy"]))
        expected = expected.crop((offset[0], offset[1], offset[0] + shown[2] - shown[0],
                                  offset[1] + shown[3] - shown[1]))
        difference = max(ImageStat.Stat(ImageChops.difference(screen.crop(shown), expected)).mean)
        # The progress bar (the palette's highlight, bluish) gone from the view's top.
        bluish = sum(1 for r, gr, b in screen.crop((view[0], view[1], view[2], view[1] + 60)).getdata()
                     if b > r + 40 and b > gr + 20)
        settled = before is not None and ImageChops.difference(before, window).getbbox() is None
        before = window
        if difference < 6 and bluish == 0 and settled:
            break

    picture = window.quantize(256, method=Image.Quantize.MEDIANCUT, dither=Image.Dither.FLOYDSTEINBERG)
    picture.save(out, optimize=True)
    print(f"{out}: {window.width} x {window.height}, {os.path.getsize(out) // 1024} KiB "
          f"(the photograph within {difference:.1f} levels)")

    xdotool("search", "--sync", "--onlyvisible", "--name", "Velistrom", "windowfocus", "--sync", "key", "ctrl+s")
    try:
        host.wait(30)
    except subprocess.TimeoutExpired:
        pass
finally:
    if host.poll() is None:
        host.kill()
        host.wait()
EOF
