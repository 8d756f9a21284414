#!/bin/sh
# imgconv's flagged formats: a PNG saved as .pdf with --pdf passes
# qpdf --check and renders (pdftoppm) to the same pixels; saved as .odi with
# --odi it is a package of content.xml, Background.png and mimetype, loads
# back to the same pixels, and --info names its picture member. Without the
# flags neither suffix is saved.
# usage: test-imgconv-pdf-odi.sh IMGCONV
tool=$1
. "$(dirname "$0")/tool-test-lib.sh"

/usr/bin/python3 - "$dir" <<'PY' || { echo "FAIL: no test image"; exit 1; }
import sys
from PIL import Image
img = Image.new("RGB", (6, 4))
img.putdata([((x * 40) % 256, (y * 60) % 256, (x * y * 9) % 256) for y in range(4) for x in range(6)])
img.info["dpi"] = (72, 72)
img.save(sys.argv[1] + "/in.png", dpi=(72, 72))
PY

expect 1 "$dir/in.png" "$dir/no.pdf"
expect 1 "$dir/in.png" "$dir/no.odi"

expect 0 "$dir/in.png" "$dir/out.pdf" --pdf
qpdf --check "$dir/out.pdf" >"$dir/qpdf" 2>&1 || { fail "qpdf --check"; cat "$dir/qpdf"; }
pdftoppm -r 720 -singlefile "$dir/out.pdf" "$dir/page" || fail "pdftoppm"
/usr/bin/python3 - "$dir/in.png" "$dir/page.ppm" <<'PY' || fail "rendered pixels differ"
import sys
from PIL import Image
a = Image.open(sys.argv[1]).convert("RGB")
b = Image.open(sys.argv[2]).convert("RGB")
if b.size != (a.width * 10, a.height * 10):
    sys.exit("size %s" % (b.size,))
for y in range(a.height):
    for x in range(a.width):
        if a.getpixel((x, y)) != b.getpixel((x * 10 + 5, y * 10 + 5)):
            sys.exit("pixel %d,%d" % (x, y))
PY

expect 0 "$dir/in.png" "$dir/out.odi" --odi
/usr/bin/python3 - "$dir/out.odi" <<'PY' || fail "package members"
import sys, zipfile
names = [i.filename for i in zipfile.ZipFile(sys.argv[1]).infolist()]
if names != ["content.xml", "Background.png", "mimetype"]:
    sys.exit(str(names))
PY
expect 0 "$dir/out.odi" "$dir/back.png" --odi --info
grep -qx "picture: Background.png" "$dir/out" || { fail "--info names no picture"; cat "$dir/out"; }
is_png "$dir/back.png" && /usr/bin/python3 - "$dir/in.png" "$dir/back.png" <<'PY' || fail "odi pixels differ"
import sys
from PIL import Image
a = Image.open(sys.argv[1]).convert("RGBA")
b = Image.open(sys.argv[2]).convert("RGBA")
sys.exit(0 if list(a.getdata()) == list(b.getdata()) else "differ")
PY
expect 1 "$dir/out.odi" "$dir/back2.png"

exit $status
