#!/bin/sh
# Refreshes the interface catalogues from the sources.
#
#   scripts/update-translations.sh [lang ...]     (default: en de fr es it pt jp cn ru)
#
# Two catalogues per language, both under src/kernel/Translations/:
#   velistrom_<lang>.ts  the product: the filter program (src/filter, src/ZBQ,
#                        src/Excluded); loaded last, so its texts win.
#   ilvexlib_<lang>.ts   the library: everything else under src/ (cmm,
#                        datastorage, dataview, document, gpu, gui, kernel,
#                        style).
#
# English is the reference. "en" runs lupdate over the sources into the
# English catalogues, with -no-obsolete and -locations none: a catalogue
# holds only texts the sources still use, and moving code never changes it.
# A new message's English translation is its source text; the messages
# that went away are listed. Texts handed to a translation call through a
# variable (tables, helpers with a fixed context) carry QT_TRANSLATE_NOOP
# markers where they are written, so lupdate sees them too.
#
# Every other language follows the English catalogue as it stands: it gets
# exactly its messages, in its order, keeping the translations it already
# has; a message new to it is "unfinished".
set -eu

root=$(cd "$(dirname "$0")/.." && pwd)
dir="$root/src/kernel/Translations"

product_sources="filter ZBQ Excluded"
library_sources="cmm datastorage dataview document gpu gui kernel style"

# The code's own translation helpers, which take a context and a text as
# QCoreApplication::translate does.
helpers="translate+=tr2,translate+=translated,translate+=Text"

langs=${*:-"en de fr es it pt jp cn ru"}

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# The library first: the product's catalogue leaves the library's messages
# to it.
for base in ilvexlib velistrom; do
    if [ "$base" = velistrom ]; then sources=$product_sources; else sources=$library_sources; fi
    case " $langs " in
    *" en "*)
        ts="$dir/${base}_en.ts"
        cp "$ts" "$tmp/${base}_en.before.ts"
        # lupdate's remarks on classes it cannot resolve are noise here.
        # shellcheck disable=SC2086
        (cd "$root/src" && lupdate -silent -no-obsolete -locations none -I "$root/src" \
            -tr-function-alias "$helpers" $sources -ts "$ts" 2>/dev/null)
        # A message new to a catalogue takes the English text the other one
        # had for it (a text that moved between product and library).
        if [ "$base" = velistrom ]; then
            /usr/bin/python3 "$root/scripts/sync-catalogues.py" english "$ts" "$tmp/velistrom_en.before.ts" \
                --library "$dir/ilvexlib_en.ts" "$tmp/ilvexlib_en.before.ts"
        else
            /usr/bin/python3 "$root/scripts/sync-catalogues.py" english "$ts" "$tmp/ilvexlib_en.before.ts" \
                "$dir/velistrom_en.ts"
        fi
        lconvert -locations none -i "$ts" -o "$ts"
        ;;
    esac
    for lang in $langs; do
        [ "$lang" = en ] && continue
        ts="$dir/${base}_${lang}.ts"
        /usr/bin/python3 "$root/scripts/sync-catalogues.py" follow "$ts" "$dir/${base}_en.ts" "$lang"
        # lconvert writes the file in lupdate's own layout.
        lconvert -locations none -i "$ts" -o "$ts"
    done
done
