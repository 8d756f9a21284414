#!/bin/sh
# imgconv's flagged formats: a PNG saved as .pdf with --pdf passes
# qpdf --check and renders (pdftoppm) to the same pixels; saved as .odi with
# --odi it is a package of content.xml, Background.png and mimetype, loads
# back to the same pixels, and --info names its picture member. Without the
# flags neither suffix is saved. A TIFF with a unitless resolution makes a
# page of 72 pixels per inch.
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

# A CMYK TIFF whose resolution has no unit (1 and 1, then 2 across and 1
# down) gives only the pixels' shape: 72 pixels per inch across, the page
# 300 x 200 points (300 x 400 for the second), as Ghostscript renders it at
# 72 dpi.
for res in "1 1 300 200" "2 1 300 400"; do
    set -- $res
    /usr/bin/python3 - "$dir/unitless.tif" "$1" "$2" <<'PY' || { fail "no unitless TIFF"; continue; }
import sys
from PIL import Image, TiffImagePlugin
info = TiffImagePlugin.ImageFileDirectory_v2()
info[282] = float(sys.argv[2])
info[283] = float(sys.argv[3])
info[296] = 1
Image.new("CMYK", (300, 200), (10, 20, 30, 40)).save(sys.argv[1], tiffinfo=info)
PY
    expect 0 "$dir/unitless.tif" "$dir/unitless.pdf" --pdf
    gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=pgmraw -r72 -sOutputFile="$dir/unitless.pgm" "$dir/unitless.pdf" \
        || fail "gs renders no unitless page"
    size=$(/usr/bin/python3 -c 'import sys; from PIL import Image; print("%d %d" % Image.open(sys.argv[1]).size)' \
        "$dir/unitless.pgm")
    [ "$size" = "$3 $4" ] || fail "unitless $1:$2 page $size, expected $3 $4"
done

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
