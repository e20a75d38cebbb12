#!/usr/bin/env bash
# Builds everything with AddressSanitizer and UndefinedBehaviorSanitizer (Clang, build-sanitize)
# and runs every test there, the fuzz targets' seed inputs included. A sanitizer report of any
# program the tests start fails the run, whether or not the test noticed it.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${SANITIZE_BUILD:-build-sanitize}
tools/configure-sanitize.sh "$build"
cmake --build "$build" -j"${JOBS:-$(nproc)}"
reports=$PWD/$build/sanitizer-reports
rm -rf "$reports"
# shellcheck source=tools/sanitize-env.sh
source tools/sanitize-env.sh "$reports"
status=0
(cd "$build" && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j"${JOBS:-$(nproc)}") || status=$?
check_reports || status=1
exit $status
