#!/usr/bin/env bash
# Builds the Debian package as `make package` does, into a folder of its own, and checks it: lintian
# finds neither errors nor warnings, the libraries the program needs are declared, and the program
# unpacked from it runs a script headless and finds its help pages there. Skipped (77) without
# dpkg-shlibdeps or lintian (tools/install-deps.sh test installs them).
set -euo pipefail
build=$1
tests=$2
for tool in cpack dpkg-shlibdeps lintian; do
    command -v "$tool" > /dev/null || { echo "$tool is not installed: the package is not checked"; exit 77; }
done
work=$(mktemp -d /tmp/skyvane-package-XXXXXX)
trap 'rm -rf "$work"' EXIT
fail() {
    echo "$1" >&2
    exit 1
}

(cd "$work" && cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/deb") > "$work/cpack.log" 2>&1 ||
    { cat "$work/cpack.log" >&2; fail "cpack failed"; }
debs=("$work"/deb/skyvane_*.deb)
[ -f "${debs[0]}" ] || fail "no package was made"
deb=${debs[0]}

depends=$(dpkg-deb -f "$deb" Depends)
for library in libqt6widgets6 libqt6printsupport6 libhidapi-hidraw0 libusb-1.0-0 libcfitsio10; do
    [[ "$depends" == *"$library "* ]] || fail "the package does not depend on $library: $depends"
done

# Root runs lintian too (the set-up and CI run as root); its remark about that is not a finding.
lintian --fail-on error,warning "$deb" > "$work/lintian.log" 2>&1 ||
    { cat "$work/lintian.log" >&2; fail "lintian found errors or warnings"; }
grep -v "running with root privileges" "$work/lintian.log" || true

dpkg-deb -x "$deb" "$work/root"
mkdir "$work/home"
code=0
SKYVANE_ROOT="$work/home" "$work/root/usr/bin/skyvane" --headless --script "$tests/install/installed.sky" \
    --clock "2026-01-15 21:30:00" > "$work/out" 2> "$work/err" || code=$?
[ "$code" = 0 ] || { cat "$work/err" >&2; fail "the packaged program ended with $code"; }
diff -u "$tests/install/installed.out" "$work/out" || fail "transcript of the packaged program"
echo "ok: $(basename "$deb") passes lintian and runs unpacked"
