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
# lupdate runs with -no-obsolete and -locations none: a catalogue holds only
# texts the sources still use, and moving code never changes a catalogue.
# Texts handed to a translation call through a variable (tables, helpers
# with a fixed context) carry QT_TRANSLATE_NOOP markers where they are
# written, so lupdate finds them too.
#
# English is the reference: every other catalogue ends up with exactly the
# English catalogue's messages, in its order, keeping the translations it
# already has; a message new to it is left "unfinished". A message of the
# English catalogue that lupdate no longer finds is kept and reported (the
# code lacks a marker for it), never dropped silently. In the English
# catalogue a new message's translation is its source text.
set -eu

root=$(cd "$(dirname "$0")/.." && pwd)
dir="$root/src/kernel/Translations"
cd "$root/src"

product_sources="filter ZBQ Excluded"
library_sources="cmm datastorage dataview document gpu gui kernel style"

langs=${*:-"en de fr es it pt jp cn ru"}

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

run_lupdate() { # catalogue sources...
    ts=$1
    shift
    lupdate -silent -no-obsolete -locations none "$@" -ts "$ts"
}

for base in velistrom ilvexlib; do
    if [ "$base" = velistrom ]; then sources=$product_sources; else sources=$library_sources; fi
    # The English catalogue is refreshed first whichever languages are asked
    # for, since the others follow it; it is written back only when asked for.
    cp "$dir/${base}_en.ts" "$tmp/${base}_en.before.ts"
    cp "$dir/${base}_en.ts" "$tmp/${base}_en.ts"
    # shellcheck disable=SC2086
    run_lupdate "$tmp/${base}_en.ts" $sources
    for lang in $langs; do
        [ "$lang" = en ] && continue
        cp "$dir/${base}_${lang}.ts" "$tmp/${base}_${lang}.before.ts"
        # shellcheck disable=SC2086
        run_lupdate "$dir/${base}_${lang}.ts" $sources
    done
    # shellcheck disable=SC2086
    /usr/bin/python3 "$root/scripts/sync-catalogues.py" "$dir" "$tmp" "$base" $langs
    for lang in $langs; do
        ts="$dir/${base}_${lang}.ts"
        [ "$lang" = en ] && ts="$tmp/${base}_en.ts"
        # lconvert writes the file in lupdate's own layout.
        lconvert -locations none -i "$ts" -o "$ts"
    done
    case " $langs " in *" en "*) cp "$tmp/${base}_en.ts" "$dir/${base}_en.ts" ;; esac
done
