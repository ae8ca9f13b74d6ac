#!/bin/sh
# The manual page as installed: man renders it without a warning, and it tells what the program
# itself answers: the version of `Zorvane --version` and every option of `Zorvane --help`.
# Usage: man_page_test.sh <build folder>
set -eu
build=$1
page=$build/man/zorvane.1.gz
command -v man >/dev/null || {
    echo "man is missing: scripts/install-deps --test installs it"
    exit 1
}
[ -f "$page" ] || { echo "no manual page at $page"; exit 1; }
failed=0
fail() {
    echo "$*"
    failed=1
}

warnings=$(LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 man --warnings -E UTF-8 -l "$page" 2>&1 >/dev/null)
[ -z "$warnings" ] || fail "man warns: $warnings"

# Wide enough that no option is broken across lines.
text=$(LC_ALL=C.UTF-8 MANWIDTH=200 man -E ascii -l "$page")
version=$(LC_ALL=C.UTF-8 QT_QPA_PLATFORM=offscreen "$build/Zorvane" --version)
printf '%s\n' "$text" | tail -n 1 | grep -qF "$version" ||
    fail "the page's footer does not name $version: $(printf '%s\n' "$text" | tail -n 1)"

options=$(LC_ALL=C.UTF-8 QT_QPA_PLATFORM=offscreen "$build/Zorvane" --help |
    grep -oE '(^|[ ,])--?[a-z][a-z-]*' | sed 's/^[ ,]*//' | sort -u)
[ -n "$options" ] || fail "Zorvane --help names no option"
for option in $options; do
    printf '%s\n' "$text" | sed -n '/^OPTIONS/,/^[A-Z]/p' | grep -qE "(^|[ ,])$option([ ,]|$)" ||
        fail "the page's OPTIONS do not describe $option"
done

[ "$failed" -eq 0 ] || exit 1
echo "the manual page renders cleanly and describes $(echo $options)"
