#!/usr/bin/env bash
# Installs the Debian packages Skyvane builds and tests with, when they are missing.
# As root it runs apt-get; otherwise it prints the apt-get line to run and stops.
set -euo pipefail

# Building and running: the compiler, Qt, the camera's USB libraries, CFITSIO, the INDI client
# library and libnova, GoogleTest (the build makes the test programs too) and Python (the build
# registers the layer check).
packages=(cmake g++ make pkg-config qt6-base-dev fonts-dejavu-core libgtest-dev libgmock-dev
          libhidapi-dev libusb-1.0-0-dev libcfitsio-dev libindi-dev libnova-dev python3)
# `make package`: CPack finds the libraries the package depends on with dpkg-shlibdeps and file.
package_tools=(dpkg-dev file)
# Groups named on the command line add to them.
for group in "$@"; do
    case "$group" in
    # The tests: the outside programs and libraries that read the files Skyvane writes, the
    # validators of the installed menu entry, metainfo and manual page, and the package's tools
    # with lintian, and the INDI server with its telescope and focuser simulators.
    test) packages+=(python3-pil python3-astropy fitsverify siril libtiff-tools poppler-utils
                     desktop-file-utils appstream man-db lintian "${package_tools[@]}"
                     indi-bin) ;;
    package) packages+=("${package_tools[@]}") ;;
    bench) packages+=(libbenchmark-dev libopencv-dev) ;;
    # The checking build: Clang with its sanitizer and libFuzzer runtimes.
    sanitize) packages+=(clang-14 libclang-rt-14-dev) ;;
    *) echo "install-deps.sh: unknown group $group (test, package, bench, sanitize)" >&2; exit 2 ;;
    esac
done

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -ne 0 ]; then
    echo "Skyvane needs these Debian packages. Please run:" >&2
    echo "  sudo apt-get install -y ${missing[*]}" >&2
    exit 1
fi
echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
apt-get update -qq
apt-get install -y -qq --no-install-recommends "${missing[@]}"
