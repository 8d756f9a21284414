#!/bin/sh
# imgconv --psd on generated PSD files: --info lists the header, every
# resource with its decoded value, the paths and the guides; the full,
# reduced and preview reads write PNGs of the right size whose pixels are the
# file's (checked with PIL); refused headers fail with the reader's message,
# headers larger than their data at once, pipes and devices as sequential.
# usage: test-imgconv-psd.sh IMGCONV GENERATOR
tool=$1
. "$(dirname "$0")/tool-test-lib.sh"

/usr/bin/python3 "$2" "$dir" || { echo "FAIL: no fixtures"; exit 1; }

expect 0 --psd --info "$dir/resources.psd"
grep -q "^width: 400" "$dir/out" || fail "--info: no width"
grep -q "^resource 1005: 16 bytes, resolution 300 x 300 unit 2" "$dir/out" || fail "--info: no resolution"
grep -q "^resource 1037: 4 bytes, global light angle -170" "$dir/out" || fail "--info: no angle"
grep -q "^resource 3001: 1 bytes, skipped" "$dir/out" || fail "--info: odd block missing"
grep -q "^guides: 200:100:0;20:150:90;" "$dir/out" || fail "--info: no guides"
expect 0 --psd --info "$dir/paths.psd"
# Its records begin with a subtracting subpath: cut from the whole canvas, which comes first and
# whose corner the path starts at.
grep -q '^path 2001 "Outline": at 0,0, 2 subpaths, 18 elements' "$dir/out" || fail "--info: no path"
# 6,000 length records each claiming 65,535 knots, none following: read within an address space
# of 2 GB (reserved for their counts they asked for 18 GB and aborted).
/usr/bin/python3 - "$dir" <<'PY' || fail "no file of many length records"
import struct, sys
d = sys.argv[1]
recs = (struct.pack(">HHH", 0, 0xFFFF, 1) + bytes(20)) * 6000
res = b"8BIM" + struct.pack(">H", 2000) + b"\0\0" + struct.pack(">I", len(recs)) + recs
head = b"8BPS" + struct.pack(">H6xHIIHH", 1, 3, 4, 4, 8, 3)
with open(d + "/reserve.psd", "wb") as f:
    f.write(head + struct.pack(">I", 0) + struct.pack(">I", len(res)) + res + struct.pack(">I", 0)
            + struct.pack(">H", 0) + bytes(4 * 4 * 3))
PY
# A sanitizer build maps its shadow memory at start, which no address-space
# limit leaves room for: there the read runs without one.
limit="prlimit --as=2147483648"
[ -n "$ASAN_OPTIONS" ] && limit=""
$limit "$tool" --psd "$dir/reserve.psd" "$dir/reserve.png" >"$dir/out" 2>"$dir/err" ||
    { fail "many length records: exit $?"; cat "$dir/err"; }

# 3,000 groups each inside the one before (700 KB): each layer's group was
# searched for over its whole subtree at every level on the way down, about a
# minute of processor time. Read, and named without --psd, each within a CPU
# limit of some ten times what it takes now.
/usr/bin/python3 - "$dir" <<'PY' || fail "no file of deep groups"
import struct, sys
def record(kind):
    r = bytes(16) + struct.pack(">H", 4) + b"".join(struct.pack(">hI", c, 2) for c in (-1, 0, 1, 2))
    name = b"<Layer group>" if kind else b"Layer"
    pas = bytes([len(name)]) + name
    pas += bytes((4 - len(pas) % 4) % 4)
    extra = bytes(8) + pas + ((b"8BIMlsct" + struct.pack(">II", 12, kind) + b"8BIMnorm") if kind else b"")
    return r + b"8BIMnorm" + bytes([255, 0, 0, 0]) + struct.pack(">I", len(extra)) + extra
# 16,383 is the deepest the layer count allows.
for n, name in ((3000, "deep"), (16383, "deepest")):
    recs = [record(3)] * n + [record(0)] + [record(1)] * n
    body = struct.pack(">h", len(recs)) + b"".join(recs) + bytes(8 * len(recs))
    lmi = struct.pack(">I", len(body)) + body + struct.pack(">I", 0)
    with open(sys.argv[1] + "/" + name + ".psd", "wb") as f:
        f.write(b"8BPS" + struct.pack(">H6xHIIHH", 1, 3, 8, 8, 8, 3) + bytes(8) + struct.pack(">I", len(lmi)) + lmi
                + struct.pack(">H", 0) + bytes(8 * 8 * 3))
PY
cpu="prlimit --cpu=3"
[ -n "$ASAN_OPTIONS" ] && cpu="prlimit --cpu=30"
# Groups are made 63 deep, as deep as a native file holds them; deeper
# dividers are passed over and said. The document's walks recurse by group:
# 16,383 nested groups overflowed the stack (and took 18 s before it).
$cpu "$tool" --psd "$dir/deepest.psd" "$dir/deep.png" >"$dir/out" 2>"$dir/err" ||
    { fail "deepest groups: exit $?"; cat "$dir/err"; }
grep -q 'groups nested deeper than 63 levels not made (from layer "<Layer group>"); their layers are in the group at that depth' "$dir/err" ||
    { fail "deepest groups: not said"; cat "$dir/err"; }
$cpu "$tool" --psd "$dir/deep.psd" "$dir/deep.png" >"$dir/out" 2>"$dir/err" ||
    { fail "deep groups: exit $?"; cat "$dir/err"; }
$cpu "$tool" "$dir/deep.psd" "$dir/deep.png" >"$dir/out" 2>"$dir/err"
[ $? -eq 1 ] && grep -q "is a PSD file: add --psd to read it" "$dir/err" ||
    { fail "deep groups without --psd: not named"; cat "$dir/err"; }
# A path resource of 2,000 squares alternating subtract and exclude, and one
# alternating combine and exclude (small and large ones in a grid,
# neighbours overlapping): one pass over the shape so far per subpath took
# half a minute; folded per point they take a tenth of a second.
/usr/bin/python3 - "$dir" <<'PY' || fail "no alternating path files"
import struct, sys
def fixed(v): return struct.pack(">i", int(round(v * (1 << 24))))
for name, ops in (("alt-sub-exc", (2, 0)), ("alt-add-exc", (1, 0))):
    recs = struct.pack(">HH", 6, 0) + bytes(22)
    for i in range(2000):
        cx, cy, h = (i % 45 + 0.5) / 45, (i // 45 + 0.5) / 45, (0.9 if i % 2 else 0.6) / 45
        recs += struct.pack(">HHh", 0, 4, ops[i % 2]) + bytes(20)
        for x, y in ((cx - h, cy - h), (cx + h, cy - h), (cx + h, cy + h), (cx - h, cy + h)):
            recs += struct.pack(">H", 2) + (fixed(y) + fixed(x)) * 3
    res = b"8BIM" + struct.pack(">H", 2000) + b"\0\0" + struct.pack(">I", len(recs)) + recs
    with open(sys.argv[1] + "/" + name + ".psd", "wb") as f:
        f.write(b"8BPS" + struct.pack(">H6xHIIHH", 1, 3, 256, 256, 8, 3) + struct.pack(">I", 0)
                + struct.pack(">I", len(res)) + res + struct.pack(">I", 0) + struct.pack(">H", 0) + bytes(256 * 256 * 3))
PY
for name in alt-sub-exc alt-add-exc; do
    $cpu "$tool" --psd "$dir/$name.psd" "$dir/alt.png" >"$dir/out" 2>"$dir/err" ||
        { fail "$name: exit $?"; cat "$dir/err"; }
done
# A flat 20000 x 20000 PSD (19 MB) whose picture takes more memory than an
# address space of 200, 400 or 800 MB allows is named by its header as a PSD
# file (it was named a PSB file, or not at all, when each format had to load
# it).
if [ -z "$ASAN_OPTIONS" ]; then
    /usr/bin/python3 - "$dir" <<'PY' || fail "no 20000 x 20000 file"
import struct, sys
n = 20000
row = (struct.pack(">bB", -127, 0x80)) * (n // 128) + struct.pack(">bB", 1 - n % 128, 0x80)
with open(sys.argv[1] + "/psd-20000.psd", "wb") as f:
    f.write(b"8BPS" + struct.pack(">H6xHIIHH", 1, 3, n, n, 8, 3) + struct.pack(">III", 0, 0, 0))
    f.write(struct.pack(">H", 1) + struct.pack(">H", len(row)) * (3 * n) + row * (3 * n))
PY
    for mb in 200 400 800; do
        prlimit --as=$((mb << 20)) "$tool" "$dir/psd-20000.psd" "$dir/big.png" >"$dir/out" 2>"$dir/err"
        [ $? -eq 1 ] && grep -q "is a PSD file: add --psd to read it" "$dir/err" ||
            { fail "20000 x 20000 PSD under $mb MB: not named a PSD file"; cat "$dir/err"; }
    done
    rm -f "$dir/psd-20000.psd"
fi

expect 0 --psd "$dir/rgb8_big_c1.psd" "$dir/full.png"
expect 0 --psd --reduce 3 "$dir/rgb8_big_c1.psd" "$dir/third.png"
expect 0 --psd --preview "$dir/rgb8_big_c1.psd" "$dir/preview.png"
/usr/bin/python3 - "$dir" <<'PY' || fail "pixels differ"
import sys
from PIL import Image
d = sys.argv[1]
def v(c, x, y): return (x * 37 + y * 11 + c * 71) & 255
for name, r in (("full.png", 1), ("third.png", 3), ("preview.png", 1)):
    im = Image.open(d + "/" + name).convert("RGB")
    w, h = (37 + r - 1) // r, (29 + r - 1) // r
    assert im.size == (w, h), (name, im.size)
    for y in range(h):
        for x in range(w):
            assert im.getpixel((x, y)) == tuple(v(c, x * r, y * r) for c in range(3)), (name, x, y)
PY

# --psd switches the format on: a PNG under a .psd name reads as without it.
/usr/bin/python3 - "$dir" <<'PY' || fail "no PNG fixture"
import sys
from PIL import Image
im = Image.new("RGB", (7, 5))
im.putdata([(x * 30, y * 50, 90) for y in range(5) for x in range(7)])
im.save(sys.argv[1] + "/png-named.psd", format="PNG")
PY
expect 0 "$dir/png-named.psd" "$dir/plain.png"
expect 0 --psd "$dir/png-named.psd" "$dir/flagged.png"
expect 0 --psd "$dir/png-named.psd" "$dir/info.png" --info
grep -q "^width: 7" "$dir/out" || fail "--psd --info on a PNG: no width"
/usr/bin/python3 - "$dir" <<'PY' || fail "a PNG named .psd read otherwise with --psd"
import sys
from PIL import Image
d = sys.argv[1]
assert list(Image.open(d + "/plain.png").getdata()) == list(Image.open(d + "/flagged.png").getdata())
assert Image.open(d + "/flagged.png").size == (7, 5)
PY

expect 1 --psd --info "$dir/bad_depth24.psd"
grep -q "Unsupported bit depth!" "$dir/err" || fail "no depth message"
expect 1 --psd "$dir/bad_version3.psd" "$dir/x.png"
expect 2 --psd --reduce 0 "$dir/rgb8_c0.psd" "$dir/x.png"
expect 2 --psd --reduce 2 --preview "$dir/rgb8_c0.psd" "$dir/x.png"

# A header of 30000 x 30000 over the data of a small file, flat and layered:
# refused at once from the file size, with --info too.
/usr/bin/python3 "$(dirname "$2")/make_psd_layer_fixtures.py" "$dir/layered" || fail "no layer fixtures"
/usr/bin/python3 - "$dir" <<'PY' || fail "no patched fixtures"
import struct, sys
d = sys.argv[1]
for src, out in (("rgb8_big_c1.psd", "huge_c1.psd"), ("rgb8_c0.psd", "huge_c0.psd"),
                 ("layered/layers_rgb.psd", "huge_layers.psd")):
    b = bytearray(open(d + "/" + src, "rb").read())
    b[14:22] = struct.pack(">II", 30000, 30000)
    open(d + "/" + out, "wb").write(b)
PY
# Runs the tool as expect does, killed after 10 s: exit 124 then.
expect_soon() {
    want="$1"; shift
    timeout 10 "$tool" "$@" >"$dir/out" 2>"$dir/err"
    got=$?
    [ "$got" -eq "$want" ] || { fail "$* -> exit $got, expected $want"; cat "$dir/out" "$dir/err"; }
}
for f in huge_c1 huge_c0 huge_layers; do
    expect_soon 1 --psd --info "$dir/$f.psd"
    grep -q "Read error!" "$dir/err" || fail "$f --info: no read error"
    expect_soon 1 --psd "$dir/$f.psd" "$dir/x.png"
    grep -q "Read error!" "$dir/err" || fail "$f: no read error"
done

# A pipe and a character device: refused before anything is read; a pipe
# without a writer is never opened (its open would wait for one).
mkfifo "$dir/pipe.psd"
expect_soon 1 --psd --info "$dir/pipe.psd"
grep -q "File is sequential!" "$dir/err" || fail "pipe: not refused as sequential"
expect_soon 1 --psd "$dir/pipe.psd" "$dir/x.png"
grep -q "File is sequential!" "$dir/err" || fail "pipe: not refused as sequential"
expect_soon 1 --psd /dev/zero "$dir/x.png"
grep -q "File is sequential!" "$dir/err" || fail "/dev/zero: not refused as sequential"
expect_soon 1 --psd /dev/zero --layers "$dir/x"
grep -q "File is sequential!" "$dir/err" || fail "/dev/zero --layers: not refused as sequential"
exit $status
