#!/bin/sh
# Runs a Qt Test program for ctest. Qt Test ends with 0 when test functions were skipped, which
# ctest would count as passed: the run is also logged as TAP, and a run that passed with a skip
# ends with the skip code, so that ctest reports the test as skipped.
# Usage: run_qt_test.sh <skip code> <program> [arguments...]
set -u
code=$1
shift
tap=$(mktemp) || exit 1
trap 'rm -f "$tap"' EXIT
"$@" -o -,txt -o "$tap",tap
status=$?
if [ "$status" -eq 0 ] && grep -q '^ok [0-9]* - .* # SKIP' "$tap"; then
    exit "$code"
fi
exit "$status"
