#!/usr/bin/env bash
# Configures the checking build folder (default build-sanitize): Clang with AddressSanitizer,
# UndefinedBehaviorSanitizer and the fuzz targets. Installs Clang first when it is missing.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-sanitize}
tools/install-deps.sh sanitize
if [ ! -f "$build/CMakeCache.txt" ]; then
    launcher=()
    command -v ccache > /dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
    cmake -S . -B "$build" -DCMAKE_CXX_COMPILER=clang++-14 -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DSKYVANE_FUZZ=ON "${launcher[@]}"
fi
