#!/usr/bin/env bash
# Builds the fuzz targets (Clang, AddressSanitizer + UndefinedBehaviorSanitizer) in build-sanitize
# and runs each for a while, two at a time.
#   tools/fuzz.sh [TARGET[,TARGET...]|all] [SECONDS]     (defaults: all, 20)
# A TARGET is a name of fuzz/targets (raw_file, fits_file, ...). The growing corpus of each target
# is build-sanitize/fuzz/corpus/TARGET (started from the seeds in fuzz/corpus/TARGET); inputs that
# crash or hang are written to build-sanitize/fuzz/artifacts/TARGET and fail the run. FUZZ_JOBS
# sets how many targets run at once.
set -euo pipefail
cd "$(dirname "$0")/.."
which=${1:-all}
seconds=${2:-20}
jobs=${FUZZ_JOBS:-2}
build=${SANITIZE_BUILD:-build-sanitize}

tools/configure-sanitize.sh "$build"
if [ "$which" = all ]; then
    targets=$(cd fuzz/targets && ls ./*.cpp | sed 's#^\./##; s#\.cpp$##')
else
    targets=${which//,/ }
fi
build_targets=()
for name in $targets; do
    [ -f "fuzz/targets/$name.cpp" ] || { echo "no fuzz target $name (see fuzz/targets)" >&2; exit 2; }
    build_targets+=("fuzz_$name")
done
cmake --build "$build" -j"${JOBS:-$(nproc)}" --target "${build_targets[@]}"

export ASAN_OPTIONS="detect_leaks=1:allow_addr2line=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:allow_addr2line=1"
export LSAN_OPTIONS="suppressions=$PWD/tools/lsan.supp:print_suppressions=0"

# One target: fuzz for SECONDS, then its line of figures from libFuzzer's final statistics.
run_one() {
    local name=$1 out=$build/fuzz
    mkdir -p "$out/corpus/$name" "$out/artifacts/$name" "$out/logs"
    local log=$out/logs/$name.log
    local status=0
    "$build/fuzz/fuzz_$name" -max_total_time="$seconds" -timeout=25 -print_final_stats=1 \
        -artifact_prefix="$out/artifacts/$name/" \
        "$out/corpus/$name" "fuzz/corpus/$name" > "$log" 2>&1 || status=$?
    local runs cov ft corpus
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
    cov=$(grep -oE 'cov: [0-9]+' "$log" | tail -1 | cut -d' ' -f2)
    ft=$(grep -oE 'ft: [0-9]+' "$log" | tail -1 | cut -d' ' -f2)
    corpus=$(grep -oE 'corp: [0-9]+/[0-9]+[a-zA-Z]*' "$log" | tail -1 | cut -d' ' -f2)
    printf '%-20s %5ss  runs %-9s cov %-5s ft %-6s corpus %-10s %s\n' "$name" "$seconds" "${runs:-?}" \
        "${cov:-?}" "${ft:-?}" "${corpus:-?}" "$([ $status -eq 0 ] && echo ok || echo "FAILED (see $log)")"
    if [ $status -ne 0 ]; then
        grep -E 'ERROR|SUMMARY|fuzz:|Test unit written' "$log" | head -20 >&2
    fi
    return $status
}

failed=0
for name in $targets; do
    while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do
        wait -n || failed=1
    done
    run_one "$name" &
done
while [ "$(jobs -rp | wc -l)" -gt 0 ]; do
    wait -n || failed=1
done
exit $failed
