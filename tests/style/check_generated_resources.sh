#!/bin/sh
# Reruns the style resource generator into a temporary folder and compares
# the result with the committed src/style/resources, byte for byte (files
# missing on either side count as differences).
set -eu
root="$1"
out=$(mktemp -d "${TMPDIR:-/tmp}/ilvex-style-resources-XXXXXX")
trap 'rm -rf "$out"' EXIT
PYTHONDONTWRITEBYTECODE=1 /usr/bin/python3 "$root/tools/style-resources/generate.py" "$out"
if ! diff -r "$root/src/style/resources" "$out" > "$out.diff" 2>&1; then
    head -n 40 "$out.diff"
    rm -f "$out.diff"
    echo "src/style/resources differs from what tools/style-resources/generate.py writes: rerun it" >&2
    exit 1
fi
rm -f "$out.diff"
echo "style resources match the generator"
