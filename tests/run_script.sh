#!/usr/bin/env bash
# Runs one scripted end-to-end test: skyvane --headless --script NAME.sky in a fresh data root,
# compares the transcript with NAME.out, then runs NAME.check (when present) with the root in
# $ROOT to check the files the program wrote. With --window as the third argument the script
# drives the real window instead (offscreen), and must give the same transcript and files.
# Extra options for the program may sit on the first line of the script as "# options: ..."
# ($ROOT there stands for the data root, $SCRIPTS for the script's folder); a line "# exit code: N" expects that exit code
# instead of 0.
#
#   tests/run_script.sh PROGRAM SCRIPT [--window]     the test (ctest runs it so)
#   tests/run_script.sh --update NAME [PROGRAM]       rewrites tests/scripts/NAME.out from a
#                                                     headless run and shows what changed
# PROGRAM defaults to build/skyvane; NAME may also be the path of a script.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)

update=
if [ "${1:-}" = "--update" ]; then
    update=1
    script=$2
    [ -f "$script" ] || script="$here/scripts/${script%.sky}.sky"
    program=${3:-$here/../build/skyvane}
else
    program=$1
    script=$2
fi
runner=--headless
if [ "${3:-}" = "--window" ] && [ -z "$update" ]; then
    runner=
    export QT_QPA_PLATFORM=offscreen
fi
[ -f "$script" ] || { echo "no script $script" >&2; exit 2; }
base=${script%.sky}
root=$(mktemp -d /tmp/skyvane-script-XXXXXX)
trap 'rm -rf "$root"' EXIT
scripts=$(cd "$(dirname "$script")" && pwd)
options=$(sed -n '1s/^# options: //p' "$script" | sed -e "s#\$ROOT#$root#g" -e "s#\$SCRIPTS#$scripts#g")
expected_code=$(sed -n 's/^# exit code: //p' "$script" | head -n 1)
actual="$root/transcript.out"
code=0
# shellcheck disable=SC2086
SKYVANE_ROOT="$root" "$program" $runner --script "$script" --clock "2026-01-15 21:30:00" $options > "$actual" \
    2> "$root/stderr" || code=$?
# What the program wrote on stderr (with the window, also the offscreen platform's notes) is
# shown when the test fails.
fail() {
    cat "$root/stderr" >&2
    echo "$1" >&2
    exit 1
}

if [ -n "$update" ]; then
    [ "$code" = "${expected_code:-0}" ] || fail "exit code $code, expected ${expected_code:-0}: $base.out left as it was"
    if [ ! -f "$base.out" ]; then
        cat "$actual"
        cp "$actual" "$base.out"
        echo "written: $base.out (review the transcript above)"
    elif cmp -s "$base.out" "$actual"; then
        echo "unchanged: $base.out"
    else
        diff -u "$base.out" "$actual" || true
        cp "$actual" "$base.out"
        echo "rewritten: $base.out (review the diff above)"
    fi
    [ ! -f "$base.check" ] || echo "not run here: $base.check (ctest -R $(basename "$base") runs it)"
    exit 0
fi

diff -u "$base.out" "$actual" || fail "transcript differs from $base.out"
[ "$code" = "${expected_code:-0}" ] || fail "exit code $code, expected ${expected_code:-0}"

if [ -f "$base.check" ]; then
    ROOT="$root" bash "$base.check"
fi
echo "ok: $(basename "$script")"
