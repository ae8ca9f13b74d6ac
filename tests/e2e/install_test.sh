#!/bin/sh
# Installs the build into a scratch prefix as a normal user would (no root: as root, the test
# takes another uid) and starts the installed program on a fresh account: no ~/.local at all,
# no `temp`, no link port. It must come up without a message, run its gateway in a user-only
# workspace, and close both on SIGTERM.
set -eu
build=$1
scratch=$(mktemp -d)
# Every program started from the prefix (Zorvane, the gateway it started) ends with the test,
# also after a failed check: one left running would keep ctest waiting on its output.
end_programs() {
    for exe in /proc/[0-9]*/exe; do
        case "$(readlink "$exe" 2>/dev/null)" in
        "$scratch/prefix/"*)
            process=${exe#/proc/}
            kill -KILL "${process%/exe}" 2>/dev/null || true
            ;;
        esac
    done
}
trap 'end_programs; rm -rf "$scratch"' EXIT
chmod 755 "$scratch"
mkdir "$scratch/home" "$scratch/prefix"

# Runs a command as the normal user, in place of the calling shell. The sanitizers' settings
# go through, so that a sanitized build's programs report where the test run collects reports.
run() {
    if [ "$(id -u)" -eq 0 ] && command -v setpriv >/dev/null; then
        exec setpriv --reuid=4242 --regid=4242 --clear-groups \
            env -i HOME="$scratch/home" PATH=/usr/bin:/bin QT_QPA_PLATFORM=offscreen \
            ZORVANE_SERVICE_URL=http://127.0.0.1:9 \
            ${ASAN_OPTIONS+"ASAN_OPTIONS=$ASAN_OPTIONS"} \
            ${UBSAN_OPTIONS+"UBSAN_OPTIONS=$UBSAN_OPTIONS"} "$@"
    else
        exec env -i HOME="$scratch/home" PATH=/usr/bin:/bin QT_QPA_PLATFORM=offscreen \
            ZORVANE_SERVICE_URL=http://127.0.0.1:9 \
            ${ASAN_OPTIONS+"ASAN_OPTIONS=$ASAN_OPTIONS"} \
            ${UBSAN_OPTIONS+"UBSAN_OPTIONS=$UBSAN_OPTIONS"} "$@"
    fi
}
if [ "$(id -u)" -eq 0 ]; then
    chown 4242:4242 "$scratch/home" "$scratch/prefix"
    # The build is root's here; the install notes what it installed in the build folder.
    touch "$build/install_manifest.txt"
    chown 4242:4242 "$build/install_manifest.txt"
fi

(run cmake --install "$build" --prefix "$scratch/prefix") > "$scratch/install.log"
grep -q "udev" "$scratch/install.log" || { echo "the install does not say how to add the device rule"; exit 1; }
if [ "$(id -u)" -eq 0 ]; then
    grep -q "was not installed where udev reads it" "$scratch/install.log" || {
        echo "a normal user's install claims the device rule"; exit 1; }
fi

(run "$scratch/prefix/bin/zorvane") > "$scratch/out.log" 2>&1 &
pid=$!
workspace="$scratch/home/.local/share/zorvane5"
for _ in $(seq 150); do
    [ -S "$workspace/gateway.socket" ] && [ -S "$workspace/zorvane.socket" ] && break
    sleep 0.1
done
[ -S "$workspace/gateway.socket" ] || { echo "no gateway came up"; cat "$scratch/out.log"; exit 1; }
[ "$(stat -c %a "$workspace")" = 700 ] || { echo "the workspace is open to others"; exit 1; }
[ -f "$workspace/system.dll" ] || { echo "no database was copied"; exit 1; }
kill -TERM $pid
wait $pid || { echo "Zorvane ended with $?"; cat "$scratch/out.log"; exit 1; }
for _ in $(seq 50); do
    [ -S "$workspace/gateway.socket" ] || break
    sleep 0.1
done
[ ! -S "$workspace/gateway.socket" ] || { echo "the gateway stayed"; exit 1; }
echo "installed, started as a new user, and closed"
