#!/bin/sh
# Checks cmm-iccinfo end to end: every built-in profile is written and read
# back, and unreadable or malformed files end with exit code 1 and a message
# on stderr, never with a crash.
# usage: test-cmm-iccinfo.sh PATH-TO-cmm-iccinfo
set -u
tool="$1"
. "$(dirname "$0")/tool-test-lib.sh"

for name in sRGB XYZ Lab LabD65 Gray_1.8 Gray_2.2 CMYK; do
    expect 0 --builtin "$name" --out "$dir/$name.icc"
    expect 0 "$dir/$name.icc"
    grep -q "^Description:" "$dir/out" || fail "$name: no description line"
    grep -q "^Media white point:" "$dir/out" || fail "$name: no white point line"
done
"$tool" "$dir/sRGB.icc" | grep -q "sRGB IEC61966-2.1" || fail "sRGB description"
"$tool" "$dir/sRGB.icc" | grep -q "'desc'" || fail "sRGB tag list"
"$tool" "$dir/Gray_2.2.icc" | grep -q "Gray Gamma 2.2" || fail "Gray_2.2 description"
"$tool" "$dir/Lab.icc" | grep -q "Lab D50 identity" || fail "Lab description"
"$tool" "$dir/CMYK.icc" | grep -q "'prtr'" || fail "CMYK class"

# Errors: usage, unknown built-in, missing, empty, short, wrong magic,
# oversized directory, truncated tag data, unwritable output.
expect 1
expect 1 --builtin
expect 1 --builtin NoSuchProfile --out "$dir/x.icc"
expect 1 --builtin sRGB --out "$dir/no/such/dir/x.icc"
expect 1 "$dir/missing.icc"
expect 1 "$dir"
: >"$dir/empty.icc"
expect 1 "$dir/empty.icc"
head -c 100 "$dir/sRGB.icc" >"$dir/short.icc"
expect 1 "$dir/short.icc"
head -c 400 /dev/zero >"$dir/zeros.icc"
expect 1 "$dir/zeros.icc"
# The tag count raised to 0x7fffffff.
{ head -c 128 "$dir/sRGB.icc"; printf '\177\377\377\377'; tail -c +133 "$dir/sRGB.icc"; } >"$dir/count.icc"
expect 1 "$dir/count.icc"
# Cut inside the tag data.
size=$(wc -c <"$dir/sRGB.icc")
head -c $((size - 40)) "$dir/sRGB.icc" >"$dir/cut.icc"
"$tool" "$dir/cut.icc" >/dev/null 2>&1
rc=$?
[ "$rc" -le 1 ] || fail "truncated profile -> exit $rc"
# Every single-byte corruption of the header and directory stays an orderly
# result (0 or 1).
i=0
while [ $i -lt 200 ]; do
    { head -c $i "$dir/sRGB.icc"; printf '\377'; tail -c +$((i + 2)) "$dir/sRGB.icc"; } >"$dir/bad.icc"
    "$tool" "$dir/bad.icc" >/dev/null 2>&1
    rc=$?
    [ "$rc" -le 1 ] || fail "byte $i set to 0xff -> exit $rc"
    i=$((i + 1))
done
exit $status
