#!/bin/sh
# Checks imagewindow-demo on an X server with GLX: the sample photo at zoom 1
# in a single view and in split mode 2 side by side and one above the
# other. In each window the GPU widget's pixels equal the image pixels the
# printed view transform puts there; in mode 2 the divider's middle line has
# the printed line colour, its outer lines the divider's background, and
# the picture continues across it (3 image pixels hidden under the divider
# at zoom 1). With --guides and --grid the guidelines cover their column and
# row and the grid spares the columns between its lines. With the zoom tool
# and a navigator the navigator's picture shows its frame. Rulers show their
# ticks where the origin puts them, the guidelines panel is written, and the
# preview rectangle masks its area only. Bad arguments end
# with exit code 1 and a message on stderr.
# Set IMAGEWINDOW_DEMO_KEEP to a folder to keep the windows for a look.
# usage: test-imagewindow-demo.sh PATH-TO-imagewindow-demo PATH-TO-sample.png PATH-TO-python3
set -u
tool="$1"
sample="$2"
python="$3"
. "$(dirname "$0")/tool-test-lib.sh"

oracle_dir="$(cd "$(dirname "$0")" && pwd)"
cat >"$dir/check.py" <<PY
import importlib, sys
sys.path.insert(0, "$oracle_dir")
oracle = importlib.import_module("tool-oracle")
PY
cat >>"$dir/check.py" <<'PY'

def read_rgb(path):
    w, h, channels, top, rows = oracle.read_png(path)
    assert top == 255 and channels in (3, 4), (path, channels, top)
    return w, h, lambda x, y: tuple(rows[y][x * channels:x * channels + 3])

window_file, sample_file, report_file, want_w, want_h, direction = sys.argv[1:7]
errors = []
ww, wh, win = read_rgb(window_file)
iw, ih, img = read_rgb(sample_file)
if (ww, wh) != (int(want_w), int(want_h)):
    errors.append("window is %d x %d, expected %s x %s" % (ww, wh, want_w, want_h))
report = {}
viewports = {}
for line in open(report_file):
    words = line.split()
    if words and words[0] == "viewport":
        viewports[int(words[1])] = (list(map(int, words[2:6])), float(words[7]), float(words[8]))
    elif words:
        report[words[0]] = words[1:]
gx, gy, gw, gh = map(int, report["gpu"])
zoom = float(report["zoom"][0])
if zoom != 1:
    errors.append("zoom %g, expected 1" % zoom)

def near(a, b, tol=3):
    return all(abs(p - q) <= tol for p, q in zip(a, b))

# Every GPU widget pixel of a shown viewport is the image pixel under it.
for index, (rect, sx, sy) in sorted(viewports.items()):
    left, top, right, bottom = rect
    checked = bad = 0
    first = ""
    # The split views carry their titles in the corners.
    margin = 40 if "divider" in report else 0
    for y in range(top + margin, bottom - margin, 3):
        for x in range(left, right, 3):
            ix, iy = int(x - left + sx), int(y - top + sy)
            if not (0 <= ix < iw and 0 <= iy < ih):
                continue
            checked += 1
            got, want = win(gx + x, gy + y), img(ix, iy)
            if not near(got, want):
                bad += 1
                first = first or "(%d, %d) %s, image (%d, %d) %s" % (x, y, got, ix, iy, want)
    print("viewport %d: %d pixels against the image, %d off" % (index, checked, bad))
    if checked < 1000 or bad > checked // 200:
        errors.append("viewport %d: %d of %d pixels differ; first %s" % (index, bad, checked, first))

if "divider" in report:
    d = report["divider"]
    left, top, right, bottom = map(int, d[0:4])
    line, back = tuple(map(int, d[5:8])), tuple(map(int, d[9:12]))
    vertical = direction == "0"
    if (right - left, bottom - top)[0 if vertical else 1] != 3:
        errors.append("divider %s is not 3 pixels across" % d[0:4])
    for k in range(3):
        want = line if k == 1 else back
        cells = [(left + k, y) for y in range(top, bottom)] if vertical else [(x, top + k) for x in range(left, right)]
        off = [c for c in cells if not near(win(gx + c[0], gy + c[1]), want, 1)]
        print("divider line %d: %d of %d pixels off %s" % (k, len(off), len(cells), want))
        if off:
            errors.append("divider line %d: %d pixels are not %s, first %s is %s" %
                          (k, len(off), want, off[0], win(gx + off[0][0], gy + off[0][1])))
    # One picture: the second part starts 3 image pixels after the first ends.
    a, b = viewports[1], viewports[0]
    if vertical:
        first_end = a[1] + (a[0][2] - a[0][0])
        second_start = b[1]
    else:
        first_end = a[2] + (a[0][3] - a[0][1])
        second_start = b[2]
    if second_start - first_end != 3:
        errors.append("the picture jumps across the divider: first part ends at %g, second starts at %g" %
                      (first_end, second_start))
for e in errors:
    print("FAIL:", e)
sys.exit(1 if errors else 0)
PY

# With guidelines at image x 120 and y 90: the window's column and row there
# are the guideline colour over most of the view, and the grid leaves the
# column halfway between its lines untouched.
cat >"$dir/guides.py" <<PY
import importlib, sys
sys.path.insert(0, "$oracle_dir")
oracle = importlib.import_module("tool-oracle")
PY
cat >>"$dir/guides.py" <<'PY'
window_file, sample_file, report_file = sys.argv[1:4]
w, h, channels, top, rows = oracle.read_png(window_file)
iw, ih, ich, itop, irows = oracle.read_png(sample_file)
pix = lambda x, y: tuple(rows[y][x * channels:x * channels + 3])
img = lambda x, y: tuple(irows[y][x * ich:x * ich + 3])
report = {}
for line in open(report_file):
    words = line.split()
    if words:
        report[words[0]] = words[1:]
gx, gy, gw, gh = map(int, report["gpu"])
sx, sy = map(float, report["viewport"][6:8])
cyan = lambda p: p[0] < 40 and p[1] > 215 and p[2] > 215
column = [pix(gx + int(120 - sx), gy + y) for y in range(gh)]
row = [pix(gx + x, gy + int(90 - sy)) for x in range(gw)]
errors = []
if sum(map(cyan, column)) < gh * 9 // 10:
    errors.append("column of x 120: %d of %d pixels cyan" % (sum(map(cyan, column)), gh))
if sum(map(cyan, row)) < gw * 9 // 10:
    errors.append("row of y 90: %d of %d pixels cyan" % (sum(map(cyan, row)), gw))
# Grid of 40 pixels with 4 parts: lines 1 pixel before every 10; x 45 is clear.
off = 0
for y in range(max(0, int(-sy)) + 1, min(ih, int(gh + sy)) - 1, 7):
    if abs(y - 90) < 3 or y % 10 == 9:
        continue
    vx, vy = int(45 - sx), int(y - sy)
    if 0 <= vx < gw and 0 <= vy < gh and any(abs(a - b) > 3 for a, b in zip(pix(gx + vx, gy + vy), img(45, y))):
        off += 1
if off:
    errors.append("%d pixels of image column 45 are not the image" % off)
for e in errors:
    print("FAIL:", e)
sys.exit(1 if errors else 0)
PY

run() {
    name="$1"; size="$2"; direction="$3"; shift 3
    expect 0 "$sample" "$dir/$name.png" --size "$size" --zoom 1 "$@"
    cp "$dir/out" "$dir/$name.txt"
    cat "$dir/$name.txt"
    is_png "$dir/$name.png" || return
    w=${size%x*}; h=${size#*x}
    "$python" "$dir/check.py" "$dir/$name.png" "$sample" "$dir/$name.txt" "$w" "$h" "$direction" || fail "$name"
}
run single 500x360 0 --split 0
run divided 700x360 0 --split 2 --direction 0
grep -q '^divider ' "$dir/divided.txt" || fail "no divider reported in split mode 2"
run stacked 500x520 1 --split 2 --direction 1 --pivot 300,200
expect 0 "$sample" "$dir/guides.png" --size 500x360 --zoom 1 --pivot 200,150 --guides "120:0:90;0:90:0;" --grid 40
cp "$dir/out" "$dir/guides.txt"
is_png "$dir/guides.png" && { "$python" "$dir/guides.py" "$dir/guides.png" "$sample" "$dir/guides.txt" || fail guides; }
# The zoom tool and a navigator: the navigator's picture has the frame's
# left edge in the printed frame colour.
expect 0 "$sample" "$dir/nav-window.png" --size 500x360 --zoom 1 --tool zoom --navigator "$dir/nav.png"
cp "$dir/out" "$dir/nav.txt"
cat "$dir/nav.txt"
grep -q '^tool zoom$' "$dir/nav.txt" || fail "the zoom tool is not reported"
if is_png "$dir/nav.png"; then
    cat >"$dir/nav.py" <<PY
import importlib, sys
sys.path.insert(0, "$oracle_dir")
oracle = importlib.import_module("tool-oracle")
PY
    cat >>"$dir/nav.py" <<'PY'
w, h, channels, top, rows = oracle.read_png(sys.argv[1])
words = [l.split() for l in open(sys.argv[2]) if l.startswith("navigator ")][0]
gx, gy = int(words[1]), int(words[2])
fl, ft, fr, fb = (float(v) for v in words[6:10])
colour = tuple(int(v) for v in words[11:14])
x = gx + int(round(fl))
off = [y for y in range(gy + int(ft) + 3, gy + int(fb) - 3)
       if any(abs(rows[y][x * channels + c] - colour[c]) > 3 for c in range(3))]
print("navigator frame edge: %d pixels off %s" % (len(off), colour))
sys.exit(1 if off or fb - ft < 20 else 0)
PY
    "$python" "$dir/nav.py" "$dir/nav.png" "$dir/nav.txt" || fail "navigator frame"
fi
# Rulers in pixels with the origin at (40, 30): the top ruler's major ticks
# fall on image x 40 + 50 k, black across the ruler, between white; the
# guidelines panel is written with the two guidelines listed.
expect 0 "$sample" "$dir/rulers.png" --size 600x420 --zoom 1 --rulers px --origin 40,30 \
    --guides "120:0:90;0:90:0;" --guides-dialog "$dir/dialog.png"
cp "$dir/out" "$dir/rulers.txt"
cat "$dir/rulers.txt"
grep -q '^origin 40 30$' "$dir/rulers.txt" || fail "the origin is not reported"
grep -q '^dialog [0-9]* [0-9]* rows 2$' "$dir/rulers.txt" || fail "the panel does not list two guidelines"
is_png "$dir/dialog.png" || fail "no panel picture"
if is_png "$dir/rulers.png"; then
    cat >"$dir/rulers.py" <<PY
import importlib, sys
sys.path.insert(0, "$oracle_dir")
oracle = importlib.import_module("tool-oracle")
PY
    cat >>"$dir/rulers.py" <<'PY'
w, h, channels, top, rows = oracle.read_png(sys.argv[1])
pix = lambda x, y: tuple(rows[y][x * channels:x * channels + 3])
report = {}
for line in open(sys.argv[2]):
    words = line.split()
    if words:
        report[words[0]] = words[1:]
gx, gy, gw, gh = map(int, report["gpu"])
sx = float(report["viewport"][6])
r = report["rulers"]
tx, ty, tw, th = map(int, r[4:8])
errors = []
if r[0] != "px" or int(r[2]) != 13 or th != 13:
    errors.append("rulers line %s" % r)
black = lambda p: max(p) < 60
white = lambda p: min(p) > 200
ticks = 0
for k in range(-2, 20):
    x = gx + int(40 + 50 * k - sx)
    if tx + 1 <= x < tx + tw - 1 and x < gx + gw:
        ticks += 1
        if not black(pix(x, ty + 1)):
            errors.append("no major tick at window x %d (image x %d): %s" % (x, 40 + 50 * k, pix(x, ty + 1)))
        if not white(pix(x - 3, ty + 1)):
            errors.append("no background beside the tick at %d" % x)
if ticks < 8:
    errors.append("only %d ticks checked" % ticks)
for e in errors:
    print("FAIL:", e)
sys.exit(1 if errors else 0)
PY
    "$python" "$dir/rulers.py" "$dir/rulers.png" "$dir/rulers.txt" || fail "ruler ticks"
fi
# The preview rectangle with darkening: the image shows outside the area,
# the mask inside it.
expect 0 "$sample" "$dir/preview.png" --size 600x420 --zoom 1 --preview-rect 100,80,260,200 --darken
cp "$dir/out" "$dir/preview.txt"
cat "$dir/preview.txt"
grep -q '^preview 100 80 260 200 darken 1$' "$dir/preview.txt" || fail "the preview area is not reported"
if is_png "$dir/preview.png"; then
    cat >"$dir/preview.py" <<PY
import importlib, sys
sys.path.insert(0, "$oracle_dir")
oracle = importlib.import_module("tool-oracle")
PY
    cat >>"$dir/preview.py" <<'PY'
w, h, channels, top, rows = oracle.read_png(sys.argv[1])
iw, ih, ich, itop, irows = oracle.read_png(sys.argv[2])
pix = lambda x, y: tuple(rows[y][x * channels:x * channels + 3])
img = lambda x, y: tuple(irows[y][x * ich:x * ich + 3])
report = {}
for line in open(sys.argv[3]):
    words = line.split()
    if words and words[0] not in report:
        report[words[0]] = words[1:]
gx, gy, gw, gh = map(int, report["gpu"])
sx, sy = map(float, report["viewport"][6:8])
same = lambda a, b: all(abs(p - q) <= 3 for p, q in zip(a, b))
inside = changed = outside = kept = 0
for y in range(0, gh, 4):
    for x in range(0, gw, 4):
        ix, iy = int(x + sx), int(y + sy)
        if not (0 <= ix < iw and 0 <= iy < ih):
            continue
        s = same(pix(gx + x, gy + y), img(ix, iy))
        if 104 <= ix < 256 and 84 <= iy < 196:
            inside += 1
            changed += not s
        elif ix < 95 or ix >= 265 or iy < 75 or iy >= 205:
            outside += 1
            kept += s
print("preview: %d of %d inside changed, %d of %d outside kept" % (changed, inside, kept, outside))
sys.exit(0 if changed >= inside * 9 // 10 and kept >= outside * 99 // 100 and inside > 500 else 1)
PY
    "$python" "$dir/preview.py" "$dir/preview.png" "$sample" "$dir/preview.txt" || fail "preview area"
fi
if [ -n "${IMAGEWINDOW_DEMO_KEEP:-}" ]; then
    mkdir -p "$IMAGEWINDOW_DEMO_KEEP" && cp "$dir"/*.png "$dir"/*.txt "$IMAGEWINDOW_DEMO_KEEP"/
fi

# Refusals.
expect 1 "$sample" "$dir/x.png" --split 4
expect 1 "$sample" "$dir/x.png" --direction 2
expect 1 "$sample" "$dir/x.png" --zoom 0
expect 1 "$sample" "$dir/x.png" --pivot 3
expect 1 "$sample" "$dir/x.png" --size 10x10
expect 1 "$sample" "$dir/x.png" --grid 0
expect 1 "$sample" "$dir/x.png" --guides "1:2;"
expect 1 "$sample" "$dir/x.png" --tool pen
expect 1 "$sample" "$dir/x.png" --rulers yards
expect 1 "$sample" "$dir/x.png" --origin 3
expect 1 "$sample" "$dir/x.png" --preview-rect 5,5,1,1
expect 1 "$sample" "$dir/x.png" --darken
expect 1 "$dir/missing.png" "$dir/x.png"
expect 1 "$sample"

exit "$status"
