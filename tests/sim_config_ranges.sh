#!/usr/bin/env bash
# A simulator configuration with values outside their ranges: the program says which keys it did
# not take, starts with their defaults and takes a frame (before, 1e12 stars aborted the start).
set -euo pipefail
program=$1
dir=$(mktemp -d /tmp/skyvane-simcfg-XXXXXX)
trap 'rm -rf "$dir"' EXIT
cat > "$dir/sky.cfg" <<'CFG'
star_count = 1e12
sub_steps = 1e12
transfer_binned_ms = 1e12
seeing_fwhm = nan
mount.guide_rate_x = 3
CFG
printf 'command 9902\nquit\n' > "$dir/frame.sky"
status=0
SKYVANE_ROOT="$dir/root" timeout 60 "$program" --headless --sim-config "$dir/sky.cfg" \
    --script "$dir/frame.sky" > "$dir/out" 2> "$dir/err" || status=$?
cat "$dir/err" >&2
test "$status" -eq 0
grep -qx 'skyvane: simulator configuration, line 1: star_count = 1e12 is outside its range 0 to 1000; the default is used' "$dir/err"
grep -q 'line 2: sub_steps = 1e12 is outside its range 1 to 50' "$dir/err"
grep -q 'line 3: transfer_binned_ms = 1e12 is outside its range 0 to 60000' "$dir/err"
grep -q 'line 4: seeing_fwhm = nan is outside its range 0.5 to 20' "$dir/err"
test "$(grep -c 'simulator configuration' "$dir/err")" -eq 4
if grep -E '^(message|error)' "$dir/out"; then exit 1; fi
echo "ok: simulator configuration ranges"
