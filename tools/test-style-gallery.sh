#!/bin/sh
# style-gallery writes every sheet, the style sheets are real pictures of
# their size that differ between the folders, and a scale of 0 is refused.
# usage: test-style-gallery.sh STYLE-GALLERY
tool=$1
d=$(mktemp -d) || exit 1
trap 'rm -rf "$d"' EXIT

"$tool" "$d" --scale 1.5 >/dev/null 2>&1 || { echo "style-gallery failed"; exit 1; }
for f in resources IlvexOldStyle IlvexStyle DarkStyle MidStyle ModernStyle ModernGray; do
    test -s "$d/$f.png" || { echo "no $f.png"; exit 1; }
done

# Width and height from the PNG header (big-endian at bytes 16 and 20).
dimension() {
    od -An -tu1 -j"$2" -N4 "$1" | awk '{ print (($1 * 256 + $2) * 256 + $3) * 256 + $4 }'
}
for f in IlvexStyle DarkStyle MidStyle ModernStyle ModernGray; do
    size=$(wc -c < "$d/$f.png")
    width=$(dimension "$d/$f.png" 16)
    height=$(dimension "$d/$f.png" 20)
    # A sheet of some ninety rows of widgets at 1.5: far above a blank
    # picture's compressed size.
    [ "$size" -gt 100000 ] || { echo "$f.png has only $size bytes"; exit 1; }
    [ "$width" -gt 1000 ] && [ "$height" -gt 3000 ] || { echo "$f.png is only ${width}x$height"; exit 1; }
done
# Each folder brings its own palette and skins.
cmp -s "$d/IlvexStyle.png" "$d/DarkStyle.png" && { echo "IlvexStyle.png and DarkStyle.png are the same"; exit 1; }
cmp -s "$d/DarkStyle.png" "$d/MidStyle.png" && { echo "DarkStyle.png and MidStyle.png are the same"; exit 1; }
# The modern styles draw otherwise than the base style, and the gray one
# lightens its skins.
cmp -s "$d/IlvexStyle.png" "$d/ModernStyle.png" && { echo "IlvexStyle.png and ModernStyle.png are the same"; exit 1; }
cmp -s "$d/ModernStyle.png" "$d/ModernGray.png" && { echo "ModernStyle.png and ModernGray.png are the same"; exit 1; }

if "$tool" "$d" --scale 0 >/dev/null 2>&1; then
    echo "a scale of 0 was taken"
    exit 1
fi
exit 0
