#!/bin/sh
# Installs the build into a scratch root as a package would and checks what a desktop and a
# software centre read from it: the desktop entry passes desktop-file-validate, the AppStream
# metainfo passes appstreamcli's pedantic checks on its own and in the installed tree, the entry
# is named after the component, and every screenshot is a picture of docs/screenshots.
# Usage: desktop_files_test.sh <build folder> <source folder> <screenshots URL>
set -eu
build=$1
source=$2
screenshots_url=$3
for tool in desktop-file-validate appstreamcli; do
    command -v "$tool" >/dev/null || {
        echo "$tool is missing: scripts/install-deps --test installs it"
        exit 1
    }
done
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
DESTDIR="$scratch/root" cmake --install "$build" --prefix /usr >"$scratch/install.log"
share="$scratch/root/usr/share"
failed=0
fail() {
    echo "$*"
    failed=1
}

# The one metainfo file and the component it describes (its own id comes first, before the
# ids it replaces).
set -- "$share"/metainfo/*.metainfo.xml
[ $# -eq 1 ] && [ -f "$1" ] || {
    echo "expected one metainfo file, found: $*"
    exit 1
}
metainfo=$1
id=$(sed -n 's|^ *<id>\(.*\)</id>$|\1|p' "$metainfo" | head -n 1)
[ "$(basename "$metainfo")" = "$id.metainfo.xml" ] || fail "the metainfo file is not named after $id"

# The desktop entry has the component's id as its name, and the metainfo launches it.
set -- "$share"/applications/*.desktop
[ "$*" = "$share/applications/$id.desktop" ] || fail "the desktop entries are not just $id.desktop: $*"
grep -q "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$metainfo" ||
    fail "the metainfo does not launch $id.desktop"

# desktop-file-validate prints nothing for a clean entry; hints and warnings end with 0 too.
for entry in "$share"/applications/*.desktop; do
    out=$(desktop-file-validate "$entry" 2>&1) || fail "desktop-file-validate failed on $entry"
    [ -z "$out" ] || fail "desktop-file-validate: $out"
done

# appstreamcli: every issue counts, pedantic ones too. The one allowed is Debian 12's 0.16
# not knowing the developer tag that AppStream 1.0 reads (developer_name stands in for it there).
allowed='unknown-tag developer$'
case $(appstreamcli --version | sed -n 's/^AppStream version: //p') in
0.*) ;;
*) allowed='^$' ;;
esac
check_appstream() {
    out=$(appstreamcli "$@" 2>&1) && status=0 || status=$?
    issues=$(printf '%s\n' "$out" | grep -E '^ *[EWIPU]: ' | grep -Ev "$allowed" || true)
    if [ "$status" -ne 0 ] || [ -n "$issues" ]; then
        fail "appstreamcli $1 (exit $status):"
        printf '%s\n' "$out"
    fi
}
check_appstream validate --pedantic --no-net "$metainfo"
check_appstream validate-tree --pedantic --no-net "$scratch/root/usr"

# Each screenshot is one of the pictures in the source tree, published under the one address.
images=$(sed -n 's|^ *<image[^>]*>\(.*\)</image>$|\1|p' "$metainfo")
[ -n "$images" ] || fail "the metainfo has no screenshots"
for url in $images; do
    case $url in
    "$screenshots_url"/*) picture=${url#"$screenshots_url"/} ;;
    *)
        fail "screenshot $url is not under $screenshots_url"
        continue
        ;;
    esac
    [ -f "$source/docs/screenshots/$picture" ] || fail "screenshot $url: no docs/screenshots/$picture"
done

[ "$failed" -eq 0 ] || exit 1
echo "desktop entry $id.desktop and its metainfo are clean"
