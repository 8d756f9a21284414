#!/bin/sh
# save-options-page writes a real picture of each format's page, at least
# the page's initial size; a lost feature adds the warning icon, so the
# picture changes; bad command lines are refused without a file.
# usage: test-save-options-page.sh SAVE-OPTIONS-PAGE
tool=$1
d=$(mktemp -d) || exit 1
trap 'rm -rf "$d"' EXIT

dimension() {
    od -An -tu1 -j"$2" -N4 "$1" | awk '{ print (($1 * 256 + $2) * 256 + $3) * 256 + $4 }'
}
check() { # format file min-width min-height
    test -s "$2" || { echo "no picture for $1"; exit 1; }
    w=$(dimension "$2" 16); h=$(dimension "$2" 20)
    [ "$w" -ge "$3" ] && [ "$h" -ge "$4" ] || { echo "$1 picture is only ${w}x$h"; exit 1; }
}
for entry in ilvex:243:46 bmp:375:71 jpeg:279:57 png:333:80 tga:375:71 tiff:335:205 webp:289:61; do
    f=${entry%%:*}; rest=${entry#*:}; w=${rest%%:*}; h=${rest#*:}
    "$tool" --format "$f" "$d/$f.png" || { echo "$f failed"; exit 1; }
    check "$f" "$d/$f.png" "$w" "$h"
done
"$tool" --format png "$d/lost.png" --present 0xC --lost 0x6 || { echo "png with losses failed"; exit 1; }
cmp -s "$d/png.png" "$d/lost.png" && { echo "the lost features changed nothing"; exit 1; }

"$tool" --format gif "$d/bad.png" 2>/dev/null && { echo "gif accepted"; exit 1; }
"$tool" --format png "$d/bad.png" --present 3 2>/dev/null && { echo "--present alone accepted"; exit 1; }
"$tool" --format png "$d/bad.png" --present x --lost 0 2>/dev/null && { echo "bad bits accepted"; exit 1; }
test -e "$d/bad.png" && { echo "a refused line wrote a file"; exit 1; }
exit 0
