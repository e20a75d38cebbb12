#!/usr/bin/env bash
# Standard FITS files: every kind Skyvane writes with "Standard FITS header" passes fitsverify
# with no warning and no error, opens in astropy without a warning with the camera's values and a
# complete header, and opens in Siril's command line; files astropy writes open in Skyvane with
# the values of the stated rule, and a compressed image and a cube are refused with the reason.
set -euo pipefail
program=$1
here=$(cd "$(dirname "$0")" && pwd)
root=$(mktemp -d /tmp/skyvane-standard-XXXXXX)
trap 'rm -rf "$root"' EXIT
py=/usr/bin/python3

# A first start writes the settings; the option is then set in the side settings file by hand.
echo quit > "$root/quit.sky"
SKYVANE_ROOT="$root" "$program" --headless --script "$root/quit.sky" > /dev/null
echo "fits_standard = 1" >> "$root/c/autosave/Skyvane.conf"

# The inputs: QV Files with a known pattern, sample (x, y) = (x * 37 + y * 101) mod 65536, and the
# files of astropy.
$py - "$root" <<'PY'
import os, struct, sys, warnings
import numpy as np
from astropy.io import fits
root = sys.argv[1]
os.makedirs(f"{root}/c/in")
for name, w, h in (("~bin", 376, 290), ("~full", 752, 580)):
    y, x = np.mgrid[0:h, 0:w]
    ((x * 37 + y * 101) % 65536).astype("<u2").tofile(f"{root}/c/in/{name}")

def ramp(w, h):
    y, x = np.mgrid[0:h, 0:w]
    return (x + y * w).astype(np.float64)
b, f = ramp(376, 290), ramp(752, 580)
out = {
    "a8": (b % 256).astype(np.uint8),
    "a16u": (f % 65536).astype(np.uint16),
    "a16": (b % 30000).astype(np.int16),
    "a32": (f % 65536).astype(np.int32),
    "af32": ((b % 1000) / 999.0).astype(np.float32),
    "af64": (f % 4096) + 0.25,
}
for name, data in out.items():
    hdu = fits.PrimaryHDU(data)
    hdu.header["OBJECT"] = "NGC 7000"
    hdu.header["EXPTIME"] = 120.0
    hdu.header["XPIXSZ"] = 9.0
    hdu.writeto(f"{root}/c/in/{name}.fits")
fits.HDUList([fits.PrimaryHDU(), fits.ImageHDU((b % 65536).astype(np.uint16))]).writeto(f"{root}/c/in/aext.fits")
fits.HDUList([fits.PrimaryHDU(), fits.CompImageHDU((b % 65536).astype(np.uint16))]).writeto(f"{root}/c/in/acomp.fits")
fits.PrimaryHDU(np.zeros((3, 290, 376), np.int16)).writeto(f"{root}/c/in/acube.fits")
PY

SKYVANE_ROOT="$root" "$program" --headless --script "$here/files/standard.sky" --clock "2026-01-15 21:30:00" \
    > "$root/transcript.out"
grep '^message' "$root/transcript.out" > "$root/messages.txt" || true
grep -q 'holds a compressed image (a 376 x 290 image of BITPIX 16)' "$root/messages.txt"
grep -q 'holds a cube, a 376 x 290 x 3 image of BITPIX 16' "$root/messages.txt"
test "$(wc -l < "$root/messages.txt")" = 2 || { cat "$root/transcript.out"; exit 1; }

out="$root/c/out"
autosaved=$(ls "$root"/c/autosave/IMG*.FIT)
written="$out/bin16.fits $out/bin8.fts $out/full16.fit $out/full8.fit $autosaved"
for f in $written; do
    fitsverify "$f" | grep -q "Verification found 0 warning(s) and 0 error(s)" || { fitsverify "$f"; exit 1; }
done

$py - "$root" $written <<'PY'
import sys, warnings
import numpy as np
from astropy.io import fits
root, bin16, bin8, full16, full8, autosaved = sys.argv[1:]
warnings.simplefilter("error")   # any warning of astropy fails the test

def pattern(w, h):
    y, x = np.mgrid[0:h, 0:w]
    return ((x * 37 + y * 101) % 65536).astype(np.int64)

def opened(path):
    with fits.open(path) as h:
        h.verify("exception")
        return h[0].header, h[0].data.astype(np.int64)

header, data = opened(bin16)
assert np.array_equal(data, pattern(376, 290)), "bin16"
expected = {"BITPIX": 16, "BZERO": 32768, "BSCALE": 1, "DATE-OBS": "2026-01-15T21:30:05.000", "EXPTIME": 30.0,
            "XBINNING": 2, "YBINNING": 2, "IMAGETYP": "Light Frame", "OBJECT": "M 42 'Orion'",
            "OBSERVER": "Jorg Muller", "TELESCOP": 'LX200 10"', "INSTRUME": "Halvoran CCD", "ORIGIN": "garden",
            "FILTER": "None", "SWCREATE": "Skyvane", "SATURATE": 65535, "ROWORDER": "TOP-DOWN"}
for key, value in expected.items():
    assert header[key] == value, (key, header[key], value)
assert abs(header["FOCALLEN"] - 2032.0) < 1e-9 and abs(header["APTDIA"] - 254.0) < 0.01, header
assert list(header["HISTORY"]) == ["first light"] and list(header["COMMENT"]) == ["clear sky"], header
assert isinstance(header["XBINNING"], int) and isinstance(header["EXPTIME"], float)

header, data = opened(full16)
assert np.array_equal(data, pattern(752, 580)), "full16"
assert header["XBINNING"] == 1 and "OBJECT" not in header and "FOCALLEN" not in header, header
for path, (w, h) in ((bin8, (376, 290)), (full8, (752, 580))):
    header, data = opened(path)
    assert header["BITPIX"] == 8 and "BZERO" not in header and header["SATURATE"] == 255, header
    assert np.array_equal(data, pattern(w, h) >> 8), path

# The autosaved camera frame: the start of the exposure, the LX200's pointing, the pixel size.
header, data = opened(autosaved)
assert header["DATE-OBS"].startswith("2026-01-15T21:30:"), header["DATE-OBS"]
assert header["IMAGETYP"] == "Light Frame" and header["XBINNING"] == 1, header
assert header["XPIXSZ"] == 11.6 and header["YPIXSZ"] == 11.2, header
assert 0 <= header["RA"] < 360 and -90 <= header["DEC"] <= 90, header
assert data.min() >= 0 and data.max() <= 65535 and data.max() > data.min()

# Files of astropy as Skyvane stored them, by the rule of the reader.
def qv(name, w, h):
    return np.fromfile(f"{root}/c/out/~{name}", "<u2").reshape(h, w).astype(np.int64)
def ramp(w, h):
    y, x = np.mgrid[0:h, 0:w]
    return (x + y * w).astype(np.float64)
b, f = ramp(376, 290), ramp(752, 580)
checks = {
    "a8": (376, 290, (b % 256) * 257),
    "a16u": (752, 580, f % 65536),
    "a16": (376, 290, b % 30000),
    "a32": (752, 580, f % 65536),
    "af32": (376, 290, np.round(((b % 1000) / 999.0).astype(np.float32).astype(np.float64) * 65535)),
    "af64": (752, 580, np.round((f % 4096) + 0.25)),
    "aext": (376, 290, b % 65536),
}
for name, (w, h, want) in checks.items():
    assert np.array_equal(qv(name, w, h), want.astype(np.int64)), name
PY

# Siril's command line opens a standard file and measures it.
work="$root/siril"
mkdir -p "$work"
cp "$out/bin16.fits" "$work/bin16.fit"
printf 'requires 1.0.0\nload bin16\nstat\nclose\n' > "$work/open.ssf"
(cd "$work" && HOME="$work" siril-cli -d "$work" -s "$work/open.ssf") > "$work/siril.log" 2>&1 || { cat "$work/siril.log"; exit 1; }
grep -q "Reading FITS: file bin16.fit" "$work/siril.log" || { cat "$work/siril.log"; exit 1; }
grep -Eq "Mean: .*Median" "$work/siril.log" || { cat "$work/siril.log"; exit 1; }
echo "ok: standard FITS"
