# Shared by the tools' end-to-end test scripts; sourced after the script has
# set $tool, the program under test:
#     . "$(dirname "$0")/tool-test-lib.sh"
# Gives a private folder $dir (removed on exit), the result $status (0 until
# a check fails) and the checks below.
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
status=0

fail() { echo "FAIL: $*"; status=1; }

# Runs the tool; expects exit code $1; the remaining words are its arguments.
# A refusal must say why on stderr.
expect() {
    want="$1"; shift
    "$tool" "$@" >"$dir/out" 2>"$dir/err"
    got=$?
    if [ "$got" -ne "$want" ]; then
        fail "$* -> exit $got, expected $want"; cat "$dir/out" "$dir/err"
    elif [ "$want" -ne 0 ] && [ ! -s "$dir/err" ]; then
        fail "$* -> exit $got without a message on stderr"
    fi
}

# Bytes $2.. $3 of file $1 as one hex string.
hexbytes() { od -An -tx1 -j "$2" -N "$3" "$1" | tr -d ' \n'; }

# Width and height from a PNG's header (big-endian, bytes 16 to 23).
png_size() {
    od -An -tu1 -j16 -N8 "$1" | awk '{ printf "%d %d\n", $1*16777216 + $2*65536 + $3*256 + $4, $5*16777216 + $6*65536 + $7*256 + $8 }'
}

# True for a non-empty file that starts with the PNG signature; says what is
# wrong otherwise.
is_png() {
    [ -s "$1" ] || { fail "$1 missing"; return 1; }
    [ "$(hexbytes "$1" 0 8)" = "89504e470d0a1a0a" ] || { fail "$1 is no PNG"; return 1; }
}
