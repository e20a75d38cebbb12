#!/usr/bin/env bash
# Runs one scripted end-to-end test: skyvane --headless --script NAME.sky in a fresh data root,
# compares the transcript with NAME.out, then runs NAME.check (when present) with the root in
# $ROOT to check the files the program wrote. With --window as the third argument the script
# drives the real window instead (offscreen), and must give the same transcript and files.
# Extra options for the program may sit on the first line of the script as "# options: ..."
# ($ROOT there stands for the data root, $SCRIPTS for the script's folder); a line "# exit code: N" expects that exit code
# instead of 0.
set -euo pipefail
program=$1
script=$2
runner=--headless
if [ "${3:-}" = "--window" ]; then
    runner=
    export QT_QPA_PLATFORM=offscreen
fi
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
diff -u "$base.out" "$actual" || fail "transcript differs from $base.out"
[ "$code" = "${expected_code:-0}" ] || fail "exit code $code, expected ${expected_code:-0}"

if [ -f "$base.check" ]; then
    ROOT="$root" bash "$base.check"
fi
echo "ok: $(basename "$script")"
