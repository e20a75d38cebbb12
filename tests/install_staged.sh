#!/usr/bin/env bash
# Installs the build into a staging folder (DESTDIR, prefix /usr) as the package does, runs the
# installed program with a script headless and in its window (offscreen), and checks the menu
# entry, the AppStream metainfo and the manual page with their validators.
set -euo pipefail
build=$1
tests=$2
stage=$(mktemp -d /tmp/skyvane-stage-XXXXXX)
trap 'rm -rf "$stage"' EXIT
fail() {
    echo "$1" >&2
    exit 1
}

DESTDIR="$stage" cmake --install "$build" --prefix /usr > "$stage.log" 2>&1 || { cat "$stage.log" >&2; fail "install failed"; }
rm -f "$stage.log"
usr=$stage/usr
id=org.skyvane.Skyvane
for f in bin/skyvane share/skyvane/help/index.html share/applications/$id.desktop share/metainfo/$id.metainfo.xml \
         share/icons/hicolor/scalable/apps/skyvane.svg share/icons/hicolor/48x48/apps/skyvane.png \
         share/icons/hicolor/256x256/apps/skyvane.png share/man/man1/skyvane.1.gz \
         lib/udev/rules.d/70-skyvane-qv-camera.rules share/doc/skyvane/copyright; do
    [ -f "$usr/$f" ] || fail "not installed: /usr/$f"
done
grep -qx "Exec=/usr/bin/skyvane" "$usr/share/applications/$id.desktop" || fail "the menu entry does not start /usr/bin/skyvane"
grep -q 'TAG+="uaccess"' "$usr/lib/udev/rules.d/70-skyvane-qv-camera.rules" || fail "the udev rule gives no access"

# The installed program runs from where it is, in both runners, and finds its help pages there.
for runner in --headless window; do
    root=$(mktemp -d "$stage/root-XXXXXX")
    args=(--script "$tests/install/installed.sky" --clock "2026-01-15 21:30:00")
    code=0
    if [ "$runner" = --headless ]; then
        SKYVANE_ROOT="$root" "$usr/bin/skyvane" --headless "${args[@]}" > "$root/out" 2> "$root/err" || code=$?
    else
        SKYVANE_ROOT="$root" QT_QPA_PLATFORM=offscreen "$usr/bin/skyvane" "${args[@]}" > "$root/out" 2> "$root/err" || code=$?
    fi
    [ "$code" = 0 ] || { cat "$root/err" >&2; fail "the installed program ($runner) ended with $code"; }
    diff -u "$tests/install/installed.out" "$root/out" || { cat "$root/err" >&2; fail "transcript of the installed program ($runner)"; }
    [ -f "$root/c/autosave/IMG1.FIT" ] || fail "no picture saved ($runner)"
done

if command -v desktop-file-validate > /dev/null; then
    desktop-file-validate "$usr/share/applications/$id.desktop" || fail "desktop-file-validate"
else
    echo "desktop-file-validate is not installed: the menu entry is not validated"
fi
if command -v appstreamcli > /dev/null; then
    appstreamcli validate-tree --no-net "$stage" || fail "appstreamcli validate-tree"
else
    echo "appstreamcli is not installed: the metainfo is not validated"
fi
if command -v man > /dev/null; then
    warnings=$(man --warnings -E UTF-8 -l "$usr/share/man/man1/skyvane.1.gz" 2>&1 > /dev/null)
    [ -z "$warnings" ] || fail "the manual page: $warnings"
fi
echo "ok: installed under $stage/usr and ran from there"
