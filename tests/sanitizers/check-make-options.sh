#!/bin/sh
# The sanitizer options a user gives to make are added to the defaults of the
# sanitizer targets, never put in their place: `make asan-test
# ASAN_OPTS=detect_leaks=0` must keep exitcode=66, or a report would end with
# the 1 that the tool tests expect from a program refusing bad input.
set -u
if [ $# -ne 1 ]; then
    echo "usage: check-make-options.sh SOURCE_DIR" >&2
    exit 2
fi
src=$1
failed=0

# expect TARGET VARIABLE=VALUE WANTED...: every WANTED piece appears in what
# make would run.
expect() {
    target=$1 setting=$2
    shift 2
    commands=$(make -s -n -C "$src" "$target" "$setting" 2>&1) || {
        echo "make -n $target $setting failed: $commands"
        failed=1
        return
    }
    for wanted in "$@"; do
        case $commands in
        *"$wanted"*) ;;
        *)
            echo "make $target $setting: \"$wanted\" missing from:"
            echo "$commands" | grep -i options
            failed=1
            ;;
        esac
    done
}

expect asan-test ASAN_OPTS=detect_leaks=0 \
    'ASAN_OPTIONS="exitcode=66:fast_unwind_on_malloc=0:check_initialization_order=1:detect_leaks=0"' \
    'LSAN_OPTIONS="suppressions='
expect asan-test ASAN_OPTS= \
    'ASAN_OPTIONS="exitcode=66:fast_unwind_on_malloc=0:check_initialization_order=1"'
expect asan-test LSAN_OPTS=verbosity=1 'lsan.supp:print_suppressions=0:verbosity=1"' 'ASAN_OPTIONS="exitcode=66'
expect asan-test UBSAN_OPTS=halt_on_error=1 'UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"'
expect tsan-test TSAN_OPTS=verbosity=1 'TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1:suppressions=' 'tsan.supp:verbosity=1"'
expect fuzz-run-bmp ASAN_OPTS=detect_leaks=0 'ASAN_OPTIONS="detect_leaks=0"' 'lsan.supp:print_suppressions=0"'
exit $failed
