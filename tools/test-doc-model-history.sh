#!/bin/sh
# Checks doc-model history end to end: commits, merges, undo and redo, a
# flip after a commit, checkpoints that redo passes over and that a later
# commit moves in front of "Open", deletion that keeps the history-brush
# source, the flip texts; bad scripts end with exit code 1 and a message
# naming the line.
# usage: test-doc-model-history.sh PATH-TO-doc-model
set -u
tool="$1"
. "$(dirname "$0")/tool-test-lib.sh"

# has TEXT: the last run's output holds the line TEXT exactly.
has() { grep -qxF -- "$1" "$dir/out" || fail "missing '$1' in: $(cat "$dir/out")"; }
# block N: the printout after the Nth command (entries, document, flip);
# note N: its note, such as "(no step)".
block() { awk -v n="$1" '/^> /{k++} k==n && !/^> / && !/^\(/' "$dir/out"; }
note() { awk -v n="$1" '/^> /{k++} k==n && /^\(/' "$dir/out"; }

cat >"$dir/a.txt" <<'S'
# merges, undo, redo and a flip
commit Paint
commit Paint merge
commit Brush
undo
redo
redo
flip
flip
S
expect 0 history "$dir/a.txt"
[ "$(block 2)" = "$(printf '  0 Open open v0\n  1 Paint state v2 *\ndocument v2\nflip: Undo - Paint')" ] ||
    fail "merge: $(block 2)"
[ "$(block 4)" = "$(printf '  0 Open open v0\n  1 Paint state v2 *\n  2 Brush state v3\ndocument v2\nflip: Undo - Position State')" ] ||
    fail "undo: $(block 4)"
[ "$(note 6)" = "(no step)" ] || fail "redo at the end: $(block 6)"
[ "$(block 7 | tail -2)" = "$(printf 'document v2\nflip: Redo - Position State')" ] || fail "flip: $(block 7)"
[ "$(block 8 | tail -2)" = "$(printf 'document v3\nflip: Undo - Position State')" ] || fail "flip back: $(block 8)"

cat >"$dir/b.txt" <<'S'
commit s1
commit s2
undo
checkpoint cp
redo
goto 1
commit s3
S
expect 0 history "$dir/b.txt"
[ "$(block 4 | head -4)" = "$(printf '  0 Open open v0\n  1 s1 state v1\n  2 cp checkpoint v1 *\n  3 s2 state v2')" ] ||
    fail "checkpoint: $(block 4)"
[ "$(note 4)" = "(checkpoint at 2)" ] || fail "checkpoint note: $(note 4)"
block 5 | grep -qx "  3 s2 state v2 \*" || fail "redo over the checkpoint: $(block 5)"
[ "$(block 7 | head -4)" = "$(printf '  0 Open open v0\n  1 s1 state v1\n  2 cp checkpoint v1\n  3 s3 state v3 *')" ] ||
    fail "commit after a checkpoint: $(block 7)"

cat >"$dir/c.txt" <<'S'
commit s1
commit s2
checkpoint cp
commit s3
commit s4
brush 4
delete 2
S
expect 0 history "$dir/c.txt"
[ "$(block 7 | head -4)" = "$(printf '  0 cp checkpoint v2\n  1 Open open v0\n  2 s1 state v1 *\n  3 s3 state v3 brush')" ] ||
    fail "delete keeps the source: $(block 7)"
block 7 | grep -qx "flip: Undo - Delete States" || fail "delete flip text: $(block 7)"

# Transactions that write nothing or are cancelled leave no state.
printf 'commit a\ncommit b\ngoto 1\ncheckpoint cp\ncommit c\ngoto 0\nnochange x\ncancel y\n' >"$dir/d.txt"
expect 0 history "$dir/d.txt"
[ "$(block 8)" = "$(block 6)" ] || fail "nochange or cancel changed the history: $(block 8)"
[ "$(block 8 | head -5)" = "$(printf '  0 Open open v0 *\n  1 a state v1\n  2 cp checkpoint v1\n  3 c state v3\ndocument v0')" ] ||
    fail "cancel: $(block 8)"

# Standard input, names with markers.
printf 'commit Clear%%20select{TC}HotkeysUI\ncommit %%1{TT1}Curves{TC1}Adjustments{/TT1}\n' |
    "$tool" history - >"$dir/out" 2>"$dir/err" || fail "history from standard input"
has "flip: Undo - Curves"

# Errors.
expect 1 history
expect 1 history "$dir/none.txt"
printf 'commit a\nfrobnicate\n' >"$dir/bad1.txt"
expect 1 history "$dir/bad1.txt"
grep -q "line 2" "$dir/err" || fail "bad command: $(cat "$dir/err")"
printf 'goto x\n' >"$dir/bad2.txt"
expect 1 history "$dir/bad2.txt"
printf 'commit a b c\n' >"$dir/bad3.txt"
expect 1 history "$dir/bad3.txt"
expect 1 history "$dir/a.txt" extra
expect 1 history "$dir/a.txt" --shape star

if [ "$status" -eq 0 ]; then echo "doc-model history: all checks passed"; fi
exit "$status"
