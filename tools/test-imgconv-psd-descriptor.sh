#!/bin/sh
# imgconv --psd-descriptor on descriptor blobs written here with the Python
# standard library: the tree printed node by node (version word skipped,
# nested objects, lists, units, enums), engine data with escaped parentheses
# and backslashes in UTF-16 strings, and the refusal of damaged blobs.
# usage: test-imgconv-psd-descriptor.sh IMGCONV
tool=$1
. "$(dirname "$0")/tool-test-lib.sh"

/usr/bin/python3 - "$dir" <<'PY' || { echo "FAIL: no blobs"; exit 1; }
import struct, sys
d = sys.argv[1]
def key(k):
    return struct.pack(">I", 0) + k if len(k) == 4 else struct.pack(">I", len(k)) + k
def desc(cls, items):
    return struct.pack(">IH", 1, 0) + key(cls) + struct.pack(">I", len(items)) + b"".join(key(k) + v for k, v in items)
colour = b"Objc" + desc(b"RGBC", [(b"Rd  ", b"doub" + struct.pack(">d", 255.0))])
blob = struct.pack(">I", 16) + desc(b"null", [
    (b"Nm  ", b"TEXT" + struct.pack(">I", 3) + "Hé".encode("utf-16-be") + b"\0\0"),
    (b"Clr ", colour),
    (b"strokeStyleOpacity", b"UntF#Prc" + struct.pack(">d", 50.0)),
    (b"Md  ", b"enum" + key(b"BlnM") + key(b"Mltp")),
    (b"Lst ", b"VlLs" + struct.pack(">I", 2) + b"long" + struct.pack(">I", 4294967295) + b"bool\x02"),
])
open(d + "/good.bin", "wb").write(blob)
text = "a)\u2934\u5c71\u4e29(\\)".encode("utf-16-be")
esc = b"".join(b"\\" + bytes([c]) if c in b"()\\" else bytes([c]) for c in text)
open(d + "/engine.txt", "wb").write(b"\n\n<<\n\t/Editor\n\t<<\n\t\t/Text (\xfe\xff" + esc + b")\n\t>>\n\t/V [ 1 .5 true ]\n>>\n")
open(d + "/unknown.bin", "wb").write(desc(b"null", [(b"k   ", b"UnFl" + struct.pack(">I", 0))]))
deep = b"".join(struct.pack(">IH", 1, 0) + key(b"null") + struct.pack(">I", 1) + key(b"o   ") + b"Objc" for _ in range(100000))
open(d + "/deep.bin", "wb").write(deep)
open(d + "/huge.bin", "wb").write(desc(b"null", [(b"Nm  ", b"TEXT" + struct.pack(">I", 1 << 31))]))
PY

expect 0 --psd-descriptor "$dir/good.bin"
grep -q '^\[null\]$' "$dir/out" || fail "no class node"
grep -q '^  Nm   = "Hé"$' "$dir/out" || fail "no text"
grep -q '^  \[Clr \]$' "$dir/out" || fail "no colour item"
grep -q '^    \[RGBC\]$' "$dir/out" || fail "no colour class"
grep -q '^      Rd   = 255$' "$dir/out" || fail "no red"
grep -q '^    #Prc = 50$' "$dir/out" || fail "no unit value"
grep -q "^    BlnM = 'Mltp'$" "$dir/out" || fail "no enum"
grep -q '^    0 = 4294967295u$' "$dir/out" || fail "no unsigned long"
grep -q '^    1 = true$' "$dir/out" || fail "no bool"

expect 0 --psd-descriptor "$dir/engine.txt" --engine-data
grep -q '^\[EngineData\]$' "$dir/out" || fail "no engine root"
grep -q '^    Text = "a)⤴山丩(\\\\)"$' "$dir/out" || fail "engine string not whole"
grep -q '^  V = 1, 0.5, true$' "$dir/out" || fail "no array values"

for bad in unknown deep huge; do
    expect 1 --psd-descriptor "$dir/$bad.bin"
    grep -q "Damaged file!" "$dir/err" || fail "$bad: no message"
done
expect 2 --psd-descriptor
exit $status
