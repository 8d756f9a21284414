#!/bin/sh
# Checks the text-render tool end to end: every cell and the sheet are
# written; each cell holds ink; a warp changes the line (arc against flag,
# horizontal against vertical); the arc's middle rises above its ends; the
# rich-text box holds red ink; bad arguments end with exit code 1.
# usage: test-text-render.sh PATH-TO-text-render PATH-TO-python3
set -u
tool="$1"
python="$2"
. "$(dirname "$0")/tool-test-lib.sh"
lib="$(dirname "$0")"

"$tool" "$dir/res" || fail "the run failed"
for s in arc arclower arcupper arch bulge shelllower shellupper flag wave fish rise fisheye inflate squeeze twist; do
    is_png "$dir/res/warp-$s-h.png"
    is_png "$dir/res/warp-$s-v.png"
done
for f in path-circle path-line richtext sheet; do is_png "$dir/res/$f.png"; done

"$python" - "$lib" "$dir/res" <<'PY' || fail "the renders are wrong"
import sys, os; sys.path.insert(0, sys.argv[1])
import tool_png
d = sys.argv[2]
def ink(name):
    w, h, ctype, rows = tool_png.read(d + "/" + name + ".png")
    return [[255 * 3 - sum(px[:3]) for px in row] for row in rows]
ok = True
def check(cond, what):
    global ok
    if not cond:
        print(what); ok = False
names = [f[:-4] for f in os.listdir(d) if f.endswith(".png") and f != "sheet.png"]
check(len(names) == 33, "33 cells, got %d" % len(names))
for n in names:
    check(sum(map(sum, ink(n))) > 255 * 3 * 200, "no ink in " + n)
def top(img, x0, x1):
    for y, row in enumerate(img):
        if any(v > 300 for v in row[x0:x1]): return y
    return len(img)
arc = ink("warp-arc-h")
cols = [x for x in range(len(arc[0])) if any(arc[y][x] > 300 for y in range(len(arc)))]
l, r = cols[0], cols[-1]
mid = top(arc, (l + r) // 2 - 5, (l + r) // 2 + 5)
end = top(arc, l, l + 10)
check(mid + 10 < end, "the arc's middle (%d) rises above its end (%d)" % (mid, end))
check(ink("warp-arc-h") != ink("warp-flag-h"), "arc and flag differ")
check(ink("warp-arc-h") != ink("warp-arc-v"), "horizontal and vertical differ")
w, h, c, rows = tool_png.read(d + "/richtext.png")
check(any(px[0] > 150 and px[1] < 90 and px[2] < 90 for row in rows for px in row), "red words")
sys.exit(0 if ok else 1)
PY

expect 1
expect 1 --bogus
exit $status
