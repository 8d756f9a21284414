#!/bin/sh
# Qt's runtime folder as a user meets it: XDG_RUNTIME_DIR naming a folder
# that cannot be made, a file, another user's folder or one of another mode than 0700
# gives one line of the program's own on standard error and a private folder
# for the run, which goes with the program, in a command-line tool, a
# window program and the host with its filter (which says nothing more);
# a good folder, and a missing one that can be made (0700, as Qt makes it),
# say nothing, as an unset one does (also where another user made Qt's
# fallback folder first), and so does a tool without a GUI application, which never
# looks for the folder. As root the runs are made again as the user nobody.
# Run on a display (tests/run_with_xvfb.sh).
# usage: check-runtime-folder.sh SAMPLE IMGCONV TIFFREAD ADJUST-PANELS-DEMO VIEWER-DEMO ZBQ_HOST FILTER
set -u
if [ $# -ne 7 ]; then
    echo "usage: check-runtime-folder.sh SAMPLE IMGCONV TIFFREAD ADJUST-PANELS-DEMO VIEWER-DEMO ZBQ_HOST FILTER" >&2
    exit 2
fi
sample=$1 imgconv=$2 tiffread=$3 panels=$4 viewer=$5 host=$6 filter=$7
[ -n "${DISPLAY:-}" ] || { echo "skipped: no display"; exit 77; }

dir=$(mktemp -d /tmp/ilvex-runtime-XXXXXX) || exit 1
trap 'rm -rf "$dir"' EXIT
trap 'rm -rf "$dir"; exit 1' INT TERM
# Readable by the other user of the runs; each user's files below.
chmod 755 "$dir"
cp "$sample" "$dir/in.png"
chmod 644 "$dir/in.png"
"$imgconv" "$dir/in.png" "$dir/in.tif" >/dev/null 2>&1 || { echo "cannot make the TIFF input"; exit 1; }
chmod 644 "$dir/in.tif"

failed=0
fail() {
    echo "FAIL: $*"
    failed=1
}

# as USER PROGRAM-NAME ARGS...: runs the program as USER (its own HOME,
# TMPDIR and the XDG_RUNTIME_DIR of the case), standard error in err.txt.
as() {
    user=$1
    shift
    set -- env -u XDG_RUNTIME_DIR HOME="$home" TMPDIR="$tmp" ${runtime:+XDG_RUNTIME_DIR="$runtime"} "$@"
    if [ "$user" = self ]; then
        "$@" >"$work/out.txt" 2>"$work/err.txt"
    else
        setpriv --reuid="$(id -u "$user")" --regid="$(id -g "$user")" --clear-groups -- "$@" >"$work/out.txt" 2>"$work/err.txt"
    fi
}

# check USER CASE LINES PROGRAM-NAME PROGRAM ARGS...
check() {
    user=$1 case=$2 expect=$3 name=$4
    shift 4
    as "$user" "$@"
    code=$?
    lines=$(grep -c . "$work/err.txt")
    [ "$code" -eq 0 ] || fail "$name as $user, $case: exit $code"
    if [ "$expect" -eq 0 ]; then
        [ "$lines" -eq 0 ] || { fail "$name as $user, $case: $lines lines, expected none"; cat "$work/err.txt"; }
    else
        line="$name: XDG_RUNTIME_DIR $runtime $why: a private runtime folder is used"
        [ "$lines" -eq 1 ] && [ "$(cat "$work/err.txt")" = "$line" ] ||
            { fail "$name as $user, $case: $lines lines, expected '$line'"; cat "$work/err.txt"; }
    fi
    grep -q QStandardPaths "$work/err.txt" && fail "$name as $user, $case: Qt's runtime folder line"
    # The program's own folder goes with it (the planted one stays).
    left=$(ls -A "$tmp" | grep '^runtime-' | grep -vx "runtime-$(id -un "$uid")" | head -n 1)
    [ -z "$left" ] || { fail "$name as $user, $case: $tmp/$left left behind"; rm -rf "${tmp:?}/$left"; }
    echo "$name as $user, $case: exit $code, $lines line(s)"
}

users=self
if [ "$(id -u)" -eq 0 ] && command -v setpriv >/dev/null 2>&1 && id nobody >/dev/null 2>&1; then
    users="self nobody"
else
    echo "not root: the runs as another user are skipped"
fi

for user in $users; do
    work="$dir/$user"
    uid=$(id -u)
    [ "$user" = self ] || uid=$(id -u "$user")
    home="$work/home" tmp="$work/tmp"
    mkdir -p "$home" "$tmp" "$work/open" "$work/good"
    : >"$work/file"
    chmod 755 "$work/open"
    chmod 700 "$work/good"
    [ "$user" = self ] || chown -R "$user" "$work"
    # Another user's folder, private to them.
    other="$dir/other-of-$user"
    mkdir -m 700 "$other"
    if [ "$user" = self ]; then
        [ "$(id -u)" -eq 0 ] && id nobody >/dev/null 2>&1 && chown nobody "$other"
    fi
    for program in imgconv tiffread adjust-panels-demo viewer-demo zbq_host; do
        for case in absent file other open good makeable unset taken; do
            lines=1
            case $case in
            absent) runtime="$work/absent/run" why="cannot be made (No such file or directory)" ;;
            file) runtime="$work/file" why="is not a folder" ;;
            other) runtime="$other" why="is another user's folder" ;;
            open) runtime="$work/open" why="has mode 0755, not 0700" ;;
            good) runtime="$work/good" lines=0 ;;
            makeable) runtime="$work/made-$program" lines=0 ;;
            # Unset, where Qt's fallback TMPDIR/runtime-USER may have been
            # made by another user first.
            unset) runtime= lines=0 ;;
            taken)
                runtime= lines=0
                [ "$(stat -c %u "$other")" = "$uid" ] && continue
                taken="$tmp/runtime-$(id -un "$uid")"
                [ -d "$taken" ] || { mkdir -m 777 "$taken" && chown "$(stat -c %u "$other")" "$taken"; } ;;
            esac
            # Without a second user the "other" folder is the user's own.
            [ "$case" = other ] && [ "$(stat -c %u "$other")" = "$uid" ] && continue
            # A tool without a GUI application never looks for the folder:
            # nothing to say.
            [ "$program" = tiffread ] && lines=0
            case $program in
            imgconv) check "$user" "$case" "$lines" imgconv "$imgconv" "$dir/in.png" "$work/out.png" ;;
            tiffread) check "$user" "$case" "$lines" tiffread "$tiffread" "$dir/in.tif" "$work/tif.png" ;;
            adjust-panels-demo)
                check "$user" "$case" "$lines" adjust-panels-demo "$panels" "$dir/in.png" --panel levels \
                    --shot "$work/shot.png" ;;
            viewer-demo) check "$user" "$case" "$lines" viewer-demo "$viewer" "$dir/in.png" "$work/frames" --steps fit ;;
            zbq_host)
                check "$user" "$case" "$lines" zbq_host "$host" --auto apply --filter "$filter" "$dir/in.png" \
                    "$work/result.png" ;;
            esac
            if [ "$case" = makeable ] && [ "$program" != tiffread ]; then
                mode=$(stat -c %a "$runtime" 2>/dev/null)
                [ "$mode" = 700 ] || fail "$program as $user: the missing folder $runtime made with mode '$mode'"
            fi
        done
    done
done
exit $failed
