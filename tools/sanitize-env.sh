# Sourced by the checking scripts: the options of AddressSanitizer, UndefinedBehaviorSanitizer and
# LeakSanitizer. Reports go to files under $1 as well as failing the program, so a report of a
# program whose exit status a test does not look at still fails the run.
report_dir=$1
mkdir -p "$report_dir"
here_tools=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
common="allow_addr2line=1:log_path=$report_dir/report"
export ASAN_OPTIONS="detect_leaks=1:strict_init_order=1:check_initialization_order=1:$common"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:$common"
export LSAN_OPTIONS="suppressions=$here_tools/lsan.supp:print_suppressions=0"

# Prints the reports written under $report_dir and fails when there is one.
check_reports() {
    local reports
    reports=$(find "$report_dir" -type f -name 'report*' 2>/dev/null | sort)
    [ -z "$reports" ] && return 0
    echo "Sanitizer reports:" >&2
    for f in $reports; do
        echo "==== $f" >&2
        cat "$f" >&2
    done
    return 1
}
