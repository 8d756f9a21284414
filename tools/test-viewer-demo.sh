#!/bin/sh
# Checks viewer-demo end to end on an X server with GLX: a 6000 x 4000 image
# made from a sample photo is fitted, shown at zoom 1 about a point, panned
# and zoomed to 4. Each written frame is checked against the view transform
# the tool prints: the background grey and the one-pixel black outline around
# the fitted image, every pixel of the zoom-1 frames equal to the image pixel
# it shows (sRGB images reach an sRGB screen unconverted), the pivot's pixel
# among them, and at zoom 4 the pixels well inside an image pixel's square.
# Bad arguments end with exit code 1 and a message on stderr.
# Set VIEWER_DEMO_KEEP to a folder to keep the frames for a look.
# usage: test-viewer-demo.sh PATH-TO-viewer-demo PATH-TO-resample PATH-TO-sample.png PATH-TO-python3
set -u
tool="$1"
resample="$2"
sample="$3"
python="$4"
. "$(dirname "$0")/tool-test-lib.sh"

"$resample" "$sample" "$dir/big.png" --method bilinear --size 6000x4000 || fail "resample to PNG"
# The same pixels without PNG filtering, for the reader below.
"$resample" "$sample" "$dir/big.ppm" --method bilinear --size 6000x4000 || fail "resample to PPM"

expect 0 "$dir/big.png" "$dir/frames" --size 640x480 --steps "fit; zoom 1 3000 2000; pan 100 50; zoom 4 3001 1999"
cp "$dir/out" "$dir/steps.txt"
cat "$dir/steps.txt"

# The frames are read with the image tools' PNG reader (tool-oracle.py),
# as rows of RGB bytes, 3 per pixel.
oracle_dir="$(cd "$(dirname "$0")" && pwd)"
cat >"$dir/pngread.py" <<PY
import importlib, sys
sys.path.insert(0, "$oracle_dir")
oracle = importlib.import_module("tool-oracle")
PY
cat >>"$dir/pngread.py" <<'PY'

def read_png(path):
    w, h, channels, top, rows = oracle.read_png(path)
    assert top == 255 and channels in (3, 4), (path, channels, top)
    return w, h, [bytes(v for k, v in enumerate(row) if k % channels < 3) for row in rows]
PY

cat >"$dir/check.py" <<'PY'
import math, re, sys
from pngread import read_png

BACKGROUND = (136, 136, 136)
OUTLINE = (0, 0, 0)

def read_ppm(path):
    data = open(path, "rb").read()
    fields, pos = [], 0
    while len(fields) < 4:
        while data[pos:pos + 1].isspace():
            pos += 1
        if data[pos:pos + 1] == b"#":
            pos = data.index(b"\n", pos)
            continue
        end = pos
        while not data[end:end + 1].isspace():
            end += 1
        fields.append(data[pos:end])
        pos = end
    assert fields[0] == b"P6" and fields[3] == b"255", fields
    return int(fields[1]), int(fields[2]), data[pos + 1:]

def round_half_away(v):
    return int(v + 0.5) if v >= 0 else -int(-v + 0.5)

errors = []
def fail(text):
    errors.append(text)

folder, steps_file, image_file = sys.argv[1:4]
iw, ih, image = read_ppm(image_file)
assert (iw, ih) == (6000, 4000), (iw, ih)

def image_pixel(x, y):
    k = (y * iw + x) * 3
    return tuple(image[k:k + 3])

steps = []
for line in open(steps_file):
    m = re.match(r"(\d\d) (.*): zoom (\S+) pivot (\S+) (\S+) scroll (\S+) (\S+) frames (\d+)$", line.strip())
    if m:
        steps.append((m.group(1), m.group(2), *map(float, m.groups()[2:7]), int(m.group(8))))
if len(steps) != 4:
    fail("expected 4 step lines, got %d" % len(steps))

def frame(number):
    w, h, rows = read_png("%s/%s.png" % (folder, number))
    if (w, h) != (640, 480):
        fail("%s.png is %d x %d, expected 640 x 480" % (number, w, h))
    return lambda x, y: tuple(rows[y][x * 3:x * 3 + 3])

def check_shown(number, zoom, sx, sy, accept):
    # Every frame pixel whose image point `accept` takes equals that image pixel.
    px = frame(number)
    bad, checked, first = 0, 0, ""
    for y in range(480):
        for x in range(640):
            fx, fy = (x + 0.5 + sx) / zoom, (y + 0.5 + sy) / zoom
            if not (0 <= fx < iw and 0 <= fy < ih) or not accept(fx, fy):
                continue
            checked += 1
            want, got = image_pixel(int(fx), int(fy)), px(x, y)
            if want != got:
                bad += 1
                if not first:
                    first = "(%d, %d) got %s, expected image pixel (%d, %d) %s" % (x, y, got, int(fx), int(fy), want)
    print("%s.png: %d pixels against the image, %d off" % (number, checked, bad))
    if checked < 1000 or bad:
        fail("%s.png: %d of %d pixels differ from the image; first %s" % (number, bad, checked, first))
    return px

for number, text, zoom, pivx, pivy, sx, sy, frames in steps:
    if frames < 1:
        fail("step %s (%s) took no frame" % (number, text))
    if text == "fit":
        # The ratio of view to image, taken to three decimals (halves away
        # from zero): 640 / 6000 gives 0.107, and the fitted image then
        # overhangs the view's sides by a pixel; grey bands stay above and below.
        want = math.floor(min(640 / 6000, 480 / 4000) * 1000 + 0.5) / 1000
        if abs(zoom - want) > 1e-9:
            fail("fit zoom %g, expected %g" % (zoom, want))
        px = frame(number)
        left, top = round_half_away(-sx), round_half_away(-sy)
        right, bottom = round_half_away(iw * zoom - sx), round_half_away(ih * zoom - sy)
        if not (0 < top and bottom < 479):
            fail("fitted image rectangle %d %d %d %d leaves no band above and below" % (left, top, right, bottom))
            continue
        bad_bg, bad_line, inside_bg = 0, 0, 0
        for y in range(480):
            for x in range(640):
                c = px(x, y)
                outside = x < left - 1 or x > right or y < top - 1 or y > bottom
                on_line = not outside and (x in (left - 1, right) or y in (top - 1, bottom))
                corner = x in (left - 1, right) and y in (top - 1, bottom)
                if outside and c != BACKGROUND:
                    bad_bg += 1
                elif on_line and not corner and c != OUTLINE:
                    bad_line += 1
                elif not outside and not on_line and c == BACKGROUND:
                    inside_bg += 1
        print("%s.png: image at %d %d %d %d, %d background and %d outline pixels off" %
              (number, left, top, right, bottom, bad_bg, bad_line))
        # The grey bands and the outline rows were there to be checked.
        if px(320, top - 2) != BACKGROUND or px(320, bottom + 1) != BACKGROUND:
            fail("%s.png: no background band above and below the image" % number)
        if px(320, top - 1) != OUTLINE or px(320, bottom) != OUTLINE:
            fail("%s.png: no outline above and below the image" % number)
        if bad_bg:
            fail("%s.png: %d pixels around the image are not the background grey" % (number, bad_bg))
        if bad_line:
            fail("%s.png: %d pixels of the one-pixel outline are not black" % (number, bad_line))
        if inside_bg > (right - left) * (bottom - top) // 100:
            fail("%s.png: %d pixels inside the image show the background" % (number, inside_bg))
    elif zoom == 1:
        px = check_shown(number, 1.0, sx, sy, lambda fx, fy: True)
        # The pivot's pixel lies at the view's centre, give or take the
        # rounding of the scroll, and shows the image pixel under the pivot.
        vx, vy = int(math.floor(pivx - sx)), int(math.floor(pivy - sy))
        if abs(vx - 320) > 1 or abs(vy - 240) > 1:
            fail("%s: pivot %g %g at view pixel %d %d, expected the centre" % (number, pivx, pivy, vx, vy))
        elif px(vx, vy) != image_pixel(int(pivx), int(pivy)):
            fail("%s: pivot pixel %s, image %s" % (number, px(vx, vy), image_pixel(int(pivx), int(pivy))))
    else:
        if abs(zoom - 4) > 1e-9:
            fail("step %s zoom %g, expected 4" % (number, zoom))
        check_shown(number, zoom, sx, sy, lambda fx, fy: 0.25 <= fx % 1 <= 0.75 and 0.25 <= fy % 1 <= 0.75)

# The view follows the steps: zoom 1 about (3000, 2000), then 100, 50 view pixels further.
if len(steps) == 4:
    if (steps[1][3], steps[1][4]) != (3000, 2000):
        fail("zoom 1 pivot %g %g, expected 3000 2000" % (steps[1][3], steps[1][4]))
    if (steps[2][3], steps[2][4]) != (3100, 2050):
        fail("pan pivot %g %g, expected 3100 2050" % (steps[2][3], steps[2][4]))
for e in errors:
    print("FAIL:", e)
sys.exit(1 if errors else 0)
PY
if [ -s "$dir/steps.txt" ]; then
    "$python" "$dir/check.py" "$dir/frames" "$dir/steps.txt" "$dir/big.ppm" || fail "frames differ from the view transform"
fi
if [ -n "${VIEWER_DEMO_KEEP:-}" ]; then
    mkdir -p "$VIEWER_DEMO_KEEP" && cp "$dir"/frames/*.png "$dir/steps.txt" "$VIEWER_DEMO_KEEP"/
fi

# Overlays: a mask shown as a selection (a disc), the text overlay and one
# shape of every kind, at zoom 1 in a view the size of the image, next to
# the same view without them.
"$resample" "$sample" "$dir/small.png" --method bilinear --size 400x300 || fail "resample small"
"$python" - "$dir" <<'PY' || fail "write the mask"
import sys
sys.path.insert(0, sys.argv[1])
from pngread import oracle
w, h, cx, cy, r = 400, 300, 100, 220, 40
rows = [[255 if (x - cx) ** 2 + (y - cy) ** 2 < r * r else 0 for x in range(w)] for y in range(h)]
oracle.write_png(sys.argv[1] + "/mask.png", w, h, 1, rows)
PY
expect 0 "$dir/small.png" "$dir/plain" --size 400x300 --steps "zoom 1 200 150"
expect 0 "$dir/small.png" "$dir/over" --size 400x300 --mask "$dir/mask.png" --text "Overlay" --shapes --ants \
    --steps "zoom 1 200 150"
cat "$dir/out"
grep -q "^01 ants b: tick" "$dir/out" || fail "no second stripes frame"
cat >"$dir/overlays.py" <<'PY'
import math, sys
sys.path.insert(0, sys.argv[1])
from pngread import read_png
errors = []
def load(path):
    w, h, rows = read_png(path)
    assert (w, h) == (400, 300), (path, w, h)
    return lambda x, y: tuple(rows[y][x * 3:x * 3 + 3])
plain = load(sys.argv[2] + "/01.png")
over = load(sys.argv[3] + "/01.png")
a = load(sys.argv[3] + "/01-ants-a.png")
b = load(sys.argv[3] + "/01-ants-b.png")
def near(c, want, tol=2):
    return all(abs(p - q) <= tol for p, q in zip(c, want))
# Shapes, in image pixels (u = 30): filled red rectangle, blue pie, the image shape's ramp.
for what, (x, y), want in [("filled rectangle", (60, 45), (230, 40, 40)),
                           ("pie", (210, 43), (50, 90, 240)),
                           ("image shape", (200, 155), (44, 44, 160))]:
    if not near(over(x, y), want):
        errors.append("%s at %d %d is %s, expected %s" % (what, x, y, over(x, y), want))
# The text overlay: at the top centre, white text with a dark halo over the picture.
lighter = darker = 0
for y in range(0, 60):
    for x in range(100, 300):
        p, o = plain(x, y), over(x, y)
        if all(q - r > 60 for q, r in zip(o, p)):
            lighter += 1
        if all(r - q > 20 for q, r in zip(o, p)):
            darker += 1
print("text: %d lighter and %d darker pixels" % (lighter, darker))
if lighter < 50 or darker < 50:
    errors.append("no text overlay at the top centre (%d lighter, %d darker pixels)" % (lighter, darker))
# The stripes move along the disc's border and nowhere else; they are black and white.
moved = 0
for y in range(300):
    for x in range(400):
        if a(x, y) != b(x, y):
            moved += 1
            d = math.hypot(x + 0.5 - 100, y + 0.5 - 220)
            if abs(d - 40) > 2.5 or {a(x, y), b(x, y)} - {(0, 0, 0), (255, 255, 255)}:
                errors.append("stripes frames differ at %d %d: %s / %s" % (x, y, a(x, y), b(x, y)))
                break
print("stripes: %d pixels moved" % moved)
if moved < 20:
    errors.append("the stripes did not move (%d pixels)" % moved)
for e in errors[:10]:
    print("FAIL:", e)
sys.exit(1 if errors else 0)
PY
"$python" "$dir/overlays.py" "$dir" "$dir/plain" "$dir/over" || fail "overlays"
if [ -n "${VIEWER_DEMO_KEEP:-}" ]; then
    mkdir -p "$VIEWER_DEMO_KEEP/overlays" && cp "$dir"/over/*.png "$VIEWER_DEMO_KEEP/overlays"/
fi
expect 1 "$dir/small.png" "$dir/x" --steps "fit" --mask "$dir/missing.png"

# The text overlay alone, as the README shows it: each step ends once its
# picture is drawn (the overlay repaints its area in every frame, which the
# wait once took for drawing that never ended: a minute a step), and the
# frames are the plain view's but for the text at the top centre.
expect 0 "$dir/small.png" "$dir/plain2" --size 400x300 --steps "fit; zoom 4 200 150"
start=$(date +%s)
expect 0 "$dir/small.png" "$dir/text" --size 400x300 --steps "fit; zoom 4 200 150" --text "hello"
took=$(($(date +%s) - start))
cat "$dir/out"
echo "--text, two steps: $took s"
[ "$took" -lt 30 ] || fail "--text with two steps took $took s"
grep -q "minute" "$dir/err" && fail "--text: $(cat "$dir/err")"
"$python" - "$dir" <<'PY' || fail "the text overlay's frames"
import sys
sys.path.insert(0, sys.argv[1])
from pngread import read_png
bad = 0
for n in ("01", "02"):
    _, _, plain = read_png(sys.argv[1] + "/plain2/%s.png" % n)
    _, _, text = read_png(sys.argv[1] + "/text/%s.png" % n)
    # Below the text's band every pixel is the plain view's; in it, the text.
    below = sum(1 for y in range(60, 300) for x in range(400) if plain[y][x * 3:x * 3 + 3] != text[y][x * 3:x * 3 + 3])
    band = sum(1 for y in range(0, 60) for x in range(100, 300) if plain[y][x * 3:x * 3 + 3] != text[y][x * 3:x * 3 + 3])
    print("step %s: %d pixels differ below the text, %d in its band" % (n, below, band))
    if below or band < 50:
        bad += 1
sys.exit(1 if bad else 0)
PY

# At rest the stripes keep the frames coming on the view's own timer, and
# the processor time they took is printed.
expect 0 "$dir/small.png" "$dir/rest" --size 400x300 --mask "$dir/mask.png" --steps "zoom 1 200 150" --rest 1
cat "$dir/out"
grep -Eq "^rest [0-9.]+ s: cpu [0-9.]+ % frames [1-9][0-9]*$" "$dir/out" || fail "no frames at rest"
expect 1 "$dir/small.png" "$dir/x" --steps "fit" --rest 0

# Refusals.
expect 1 "$dir/big.png" "$dir/x" --steps "spin 3"
expect 1 "$dir/big.png" "$dir/x" --steps "zoom 0 1 1"
expect 1 "$dir/big.png" "$dir/x" --steps "pan 1"
expect 1 "$dir/big.png" "$dir/x" --steps "fit" --size 0x10
expect 1 "$dir/missing.png" "$dir/x" --steps "fit"
expect 1 "$dir/big.png"

exit "$status"
