#!/bin/sh
# The real Zorvane through a screen reader's interface (AT-SPI) on a virtual display with a
# session bus of its own: accessibility_test.py finds the window's buttons and grids by name in
# Russian and English and drives a session by keyboard alone.
# Usage: accessibility_test.sh <build folder> <source folder>
# Ends with 77 (skipped) where its tools are missing: scripts/install-deps --test installs them.
set -eu
build=$1
source=$2
missing=""
/usr/bin/python3 -c 'import pyatspi' 2>/dev/null || missing="$missing python3-pyatspi"
[ -x /usr/libexec/at-spi-bus-launcher ] || missing="$missing at-spi2-core"
for tool in Xvfb dbus-run-session xdotool; do
    command -v "$tool" >/dev/null || missing="$missing $tool"
done
if [ -n "$missing" ]; then
    echo "skipped: missing$missing (scripts/install-deps --test installs them)"
    exit 77
fi
# No display or bus of the caller's: the test brings its own. The server picks a free display
# itself (-displayfd), so tests that run at the same time cannot take the same one; it does not
# reset when its last client leaves, which would refuse the next for a moment.
unset DISPLAY WAYLAND_DISPLAY DBUS_SESSION_BUS_ADDRESS AT_SPI_BUS_ADDRESS QT_QPA_PLATFORM XAUTHORITY
tmp=$(mktemp -d)
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$tmp/display" 2>"$tmp/xvfb.log" &
xvfb=$!
trap 'kill $xvfb 2>/dev/null; wait $xvfb 2>/dev/null; rm -rf "$tmp"' EXIT
for _ in $(seq 100); do
    [ -s "$tmp/display" ] && break
    sleep 0.1
done
[ -s "$tmp/display" ] || { cat "$tmp/xvfb.log"; echo "Xvfb did not start"; exit 1; }
DISPLAY=:$(cat "$tmp/display")
export DISPLAY
dbus-run-session -- /usr/bin/python3 "$source/tests/e2e/accessibility_test.py" "$build" "$source"
