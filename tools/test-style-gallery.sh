#!/bin/sh
# style-gallery writes every sheet, the style sheets are real pictures of
# their size that differ between the folders, and a scale of 0 is refused;
# with --switch it pictures one window after each style of the catalogue was
# put into force, each picture a real one that differs with the style.
# usage: test-style-gallery.sh STYLE-GALLERY
tool=$1
d=$(mktemp -d) || exit 1
trap 'rm -rf "$d"' EXIT

"$tool" "$d" --scale 1.5 >/dev/null 2>&1 || { echo "style-gallery failed"; exit 1; }
sheets="IlvexStyle DarkStyle MidStyle ModernStyle ModernGray ModernDarkShadow ModernLightShadow ModernMidShadow"
for f in resources IlvexOldStyle $sheets; do
    test -s "$d/$f.png" || { echo "no $f.png"; exit 1; }
done

# Width and height from the PNG header (big-endian at bytes 16 and 20).
dimension() {
    od -An -tu1 -j"$2" -N4 "$1" | awk '{ print (($1 * 256 + $2) * 256 + $3) * 256 + $4 }'
}
for f in $sheets; do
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
# The shadow styles bring palettes of their own.
for pair in "ModernStyle ModernDarkShadow" "ModernDarkShadow ModernLightShadow" "ModernLightShadow ModernMidShadow" \
            "ModernDarkShadow ModernMidShadow"; do
    set -- $pair
    cmp -s "$d/$1.png" "$d/$2.png" && { echo "$1.png and $2.png are the same"; exit 1; }
done

# One window, each style in turn put into force at 1.5.
s="$d/switch"
"$tool" "$s" --scale 1.5 --switch >/dev/null 2>&1 || { echo "style-gallery --switch failed"; exit 1; }
[ -e "$s/IlvexStyle.png" ] && { echo "--switch also wrote the sheets"; exit 1; }
catalogue="IlvexStyle MidStyle DarkStyle ModernStyle ModernGray ModernDarkShadow ModernLightShadow ModernMidShadow"
for f in $catalogue; do
    p="$s/switch-$f.png"
    test -s "$p" || { echo "no switch-$f.png"; exit 1; }
    size=$(wc -c < "$p")
    width=$(dimension "$p" 16)
    height=$(dimension "$p" 20)
    # The window is 640 x 440 or more; a blank one compresses to a few
    # hundred bytes.
    [ "$width" -ge 640 ] && [ "$height" -ge 440 ] || { echo "switch-$f.png is only ${width}x$height"; exit 1; }
    [ "$size" -gt 10000 ] || { echo "switch-$f.png has only $size bytes"; exit 1; }
done
# Every change of style shows: each picture differs from the one before.
previous=""
for f in $catalogue; do
    if [ -n "$previous" ]; then
        cmp -s "$s/switch-$previous.png" "$s/switch-$f.png" && { echo "switch-$previous.png and switch-$f.png are the same"; exit 1; }
    fi
    previous=$f
done

if "$tool" "$d" --scale 0 >/dev/null 2>&1; then
    echo "a scale of 0 was taken"
    exit 1
fi
exit 0
