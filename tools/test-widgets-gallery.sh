#!/bin/sh
# Checks widgets-gallery end to end. Every page it lists (at least the
# sliders, the message box and the helpers) is a real PNG of plausible size
# with many colours, not one flat fill. Without options it draws with the
# catalogue's default style at scale 1: the same pictures as naming them.
# Every style of the catalogue draws every page. At scale 1.5 every page
# grows by at least a quarter in both directions, under the default and the
# base style; the message box keeps its minimum width scaled (450 x S) and
# its translucent corner. Another style gives other pictures. Bad command lines end with exit code 1, a
# message on stderr that names the fault, and nothing written.
# usage: test-widgets-gallery.sh PATH-TO-widgets-gallery PATH-TO-python3
set -u
tool="$1"
python="$2"
. "$(dirname "$0")/tool-test-lib.sh"

# Settings, log and runtime folder of the runs stay in the private folder;
# texts stay untranslated.
export HOME="$dir/home" XDG_CONFIG_HOME="$dir/home/config" XDG_DATA_HOME="$dir/home/data"
export XDG_CACHE_HOME="$dir/home/cache" XDG_RUNTIME_DIR="$dir/home/runtime"
mkdir -p "$HOME" "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
unset LANGUAGE LC_ALL LC_MESSAGES
export LANG=C

catalogue="IlvexStyle MidStyle DarkStyle ModernStyle ModernGray ModernDarkShadow ModernLightShadow ModernMidShadow"
required="sliders messagebox helpers"

# "W H DISTINCT A-TOPLEFT A-CENTRE" of an 8-bit RGB or RGBA PNG without
# interlacing (what the tool writes); the alphas are 255 for RGB.
cat >"$dir/png.py" <<'PY'
import struct, sys, zlib

def read(path):
    data = open(path, "rb").read()
    assert data[:8] == b"\x89PNG\r\n\x1a\n", "no PNG signature"
    pos, idat = 8, b""
    while pos < len(data):
        n, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + n]
        if kind == b"IHDR":
            w, h, depth, ctype, _, _, interlace = struct.unpack(">IIBBBBB", body)
            assert depth == 8 and ctype in (2, 6) and interlace == 0, (depth, ctype, interlace)
        elif kind == b"IDAT":
            idat += body
        pos += 12 + n
    bpp = 4 if ctype == 6 else 3
    raw, prev, rows, stride = zlib.decompress(idat), bytearray(w * bpp), [], w * bpp + 1
    for y in range(h):
        f, line = raw[y * stride], bytearray(raw[y * stride + 1:(y + 1) * stride])
        for i in range(len(line)):
            a = line[i - bpp] if i >= bpp else 0
            b, c = prev[i], prev[i - bpp] if i >= bpp else 0
            if f == 1: line[i] = (line[i] + a) & 255
            elif f == 2: line[i] = (line[i] + b) & 255
            elif f == 3: line[i] = (line[i] + (a + b) // 2) & 255
            elif f == 4:
                p = a + b - c; pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(bytes(line))
        prev = line
    return w, h, bpp, rows

w, h, bpp, rows = read(sys.argv[1])
colours = set()
for row in rows:
    colours.update(row[i:i + bpp] for i in range(0, len(row), bpp))
alpha = lambda x, y: rows[y][x * bpp + 3] if bpp == 4 else 255
print(w, h, len(colours), alpha(0, 0), alpha(w // 2, h // 2))
PY

# Runs the tool; on success the pages it lists are in $listed.
run() {
    out="$1"; shift
    if ! "$tool" "$out" "$@" >"$dir/stdout" 2>"$dir/stderr"; then
        fail "widgets-gallery $out $* failed"; cat "$dir/stderr"; listed=""; return 1
    fi
    listed=$(sed -n 's|^.*/\([^/]*\)\.png [0-9]*x[0-9]*$|\1|p' "$dir/stdout")
}

# A page is a PNG of plausible size with many colours.
check_page() {
    is_png "$1" || return 1
    set -- "$1" $("$python" "$dir/png.py" "$1")
    [ "$#" -eq 6 ] || { fail "$1 cannot be read"; return 1; }
    [ "$2" -ge 200 ] && [ "$2" -le 4000 ] && [ "$3" -ge 80 ] && [ "$3" -le 4000 ] \
        || fail "$1 is ${2}x$3"
    # Text, skins and shadows give hundreds; one flat fill gives 1.
    [ "$4" -ge 32 ] || fail "$1 has only $4 colours"
}

# ---- default style and scale ------------------------------------------------
run "$dir/default" || exit 1
default_style=$(sed -n '1s/^style \([A-Za-z]*\), scale 1$/\1/p' "$dir/stdout")
case " $catalogue " in
    *" $default_style "*) ;;
    *) fail "the default run reports: $(head -1 "$dir/stdout")" ;;
esac
for page in $required; do
    echo "$listed" | grep -qx "$page" || fail "no page $page"
done
count=0
for page in $listed; do
    check_page "$dir/default/$page.png"
    count=$((count + 1))
done
[ "$(ls "$dir/default" | wc -l)" -eq "$count" ] || fail "the folder holds other files than the $count pages listed"

# Naming the default style and scale changes nothing.
run "$dir/named" --style "$default_style" --scale 1 || exit 1
for page in $listed; do
    cmp -s "$dir/default/$page.png" "$dir/named/$page.png" || fail "$page differs with --style $default_style --scale 1"
done

# ---- scale and styles --------------------------------------------------------
# Every style of the catalogue draws every page at 1.5.
for style in $catalogue; do
    run "$dir/$style-1.5" --style "$style" --scale 1.5 || continue
    for page in $listed; do
        check_page "$dir/$style-1.5/$page.png"
    done
done
# Growth from 1 to 1.5 under the default style, whose polish scales the
# widgets, and under the base style, whose polish does not.
cp -R "$dir/default" "$dir/$default_style-1"
run "$dir/IlvexStyle-1" --style IlvexStyle --scale 1
for style in $default_style IlvexStyle; do
    for page in $listed; do
        # Question dialogs take their size from the wrapped message within a
        # fixed minimum width: they grow, but not in proportion.
        case $page in warning | quit-question) growth=8 ;; *) growth=10 ;; esac
        set -- $(png_size "$dir/$style-1/$page.png") $(png_size "$dir/$style-1.5/$page.png")
        # Fonts, fixed sizes and margins all grow by half; a quarter in each
        # direction (growth 10 eighths) leaves room for rounding and for parts
        # that keep their size; the question dialogs must not shrink.
        [ $(($3 * 8)) -ge $(($1 * growth)) ] && [ $(($4 * 8)) -ge $(($2 * growth)) ] \
            || fail "$page under $style is ${1}x$2 at 1 and ${3}x$4 at 1.5"
    done
    # The message box keeps its minimum width, scaled; its rounded corner
    # stays transparent and its body opaque.
    for pair in "1 450" "1.5 675"; do
        set -- $pair
        set -- "$1" "$2" $("$python" "$dir/png.py" "$dir/$style-$1/messagebox.png")
        [ "$3" -ge "$2" ] || fail "the message box under $style at $1 is $3 wide, less than $2"
        [ "$6" -eq 0 ] && [ "$7" -eq 255 ] \
            || fail "the message box under $style at $1 has alpha $6 at its corner and $7 at its centre"
    done
done
# The largest scale is taken.
run "$dir/largest" --scale 3 && check_page "$dir/largest/sliders.png"
# Another style, other pictures.
other=ModernLightShadow
[ "$default_style" = "$other" ] && other=ModernDarkShadow
for page in $listed; do
    cmp -s "$dir/$default_style-1.5/$page.png" "$dir/$other-1.5/$page.png" \
        && fail "$page is the same under $default_style and $other"
done

# ---- refusals ---------------------------------------------------------------
# expect_refusal WORD ARGS...: exit code 1, WORD in the message, no folder.
expect_refusal() {
    word="$1"; shift
    expect 1 "$@"
    grep -q -- "$word" "$dir/err" || { fail "$* -> no \"$word\" in: $(cat "$dir/err")"; }
}
expect_refusal "usage: widgets-gallery OUTDIR"
expect_refusal "one output folder" "$dir/bad" "$dir/bad2"
for scale in 0 0.5 0.99 3.01 -1 abc nan inf ""; do
    expect_refusal "--scale" "$dir/bad" --scale "$scale"
done
expect_refusal "needs a value" "$dir/bad" --scale
expect_refusal "unknown style" "$dir/bad" --style NoSuchStyle
expect_refusal "unknown style" "$dir/bad" --style modernDarkShadow
expect_refusal "unknown option" "$dir/bad" --scales 2
[ -e "$dir/bad" ] && fail "a refused line made its output folder"
# A folder below a plain file cannot be made.
: >"$dir/plain"
expect_refusal "cannot make" "$dir/plain/out"

# ---- --gradlib --------------------------------------------------------------
# A library file is drawn through the program's reader into gradlib.png; a
# file the reader refuses ends the tool with the reader's error and line
# before anything is written.
presets="$(dirname "$0")/../src/gui/gradient/resources/gradient.presets"
expect 0 "$dir/gradlib" --gradlib "$presets"
grep -q "gradlib.png .*, 6 gradients" "$dir/out" || fail "--gradlib reports: $(tail -1 "$dir/out")"
check_page "$dir/gradlib/gradlib.png"
printf '<GradientLibrary><Gradient Id="1"><Point Position="0"/><Point Posi' >"$dir/cut.gradlib"
expect_refusal "line 1" "$dir/badlib" --gradlib "$dir/cut.gradlib"
expect_refusal "cannot read" "$dir/badlib" --gradlib "$dir/missing.gradlib"
[ -e "$dir/badlib" ] && fail "a refused library file made the output folder"

exit $status
