#!/usr/bin/env bash
# Writes the seed inputs of the file targets with the program itself: raw frames with a smooth
# pattern, FITS files saved from them (with details, offset and unsigned), the settings file and
# the display bitmaps. The text targets' seeds (scripts, simulator parameters, serial replies) are
# kept by hand. Usage: fuzz/make_seeds.sh [path/to/skyvane]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
program=${1:-$here/../build/skyvane}
root=$(mktemp -d /tmp/skyvane-seeds-XXXXXX)
trap 'rm -rf "$root"' EXIT
corpus=$here/corpus

python3 - "$root" <<'PY'
import os, struct, sys
root = sys.argv[1]
os.makedirs(f"{root}/c/in")
for name, w, h in (("bin.raw", 376, 290), ("full.raw", 752, 580)):
    with open(f"{root}/c/in/{name}", "wb") as f:
        f.write(b"".join(struct.pack("<H", (x * 64 + y * 32) % 65536) for y in range(h) for x in range(w)))
PY

cat > "$root/seeds.sky" <<'SKY'
command 121
press 17128
press 1
command 24332
choose "c:\\in\\bin.raw"
command 24335
type 101 "M42"
type 102 "Observer"
type 104 "Newtonian 200/1000"
type 106 "a comment"
press 1
choose "c:\\out\\bin.fit"
command 24335
press 117
press 1
choose "c:\\out\\binu.fit"
command 24332
choose "c:\\in\\full.raw"
command 24335
press 1
choose "c:\\out\\full.fit"
command 9901
quit
SKY
SKYVANE_ROOT="$root" "$program" --headless --script "$root/seeds.sky" --clock "2026-01-15 21:30:00" > /dev/null

copy() { mkdir -p "$corpus/$1"; cp "$2" "$corpus/$1/$3"; }
for target in raw_file partner_file calibration_file comparison_file; do
    copy $target "$root/c/in/bin.raw" bin.raw
    copy $target "$root/c/out/bin.fit" bin.fit
done
copy raw_file "$root/c/in/full.raw" full.raw
copy raw_file "$root/c/out/full.fit" full.fit
copy fits_file "$root/c/out/bin.fit" bin.fit
copy fits_file "$root/c/out/binu.fit" binu.fit
copy fits_file "$root/c/out/full.fit" full.fit
copy partner_file "$root/c/out/full.fit" full.fit
copy settings_file "$root/c/autosave/Skyvane.INI" Skyvane.INI
copy display_bitmap "$(find "$root/c" -maxdepth 1 -iname skyvane.bmp)" skyvane.bmp
copy display_bitmap "$(find "$root/c" -maxdepth 1 -iname skyvanef.bmp)" skyvanef.bmp
