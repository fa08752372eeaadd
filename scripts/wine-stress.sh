#!/usr/bin/env bash
# Starts one Windows program through the test suite's Wine wrapper many times, several at once, and counts the runs
# that end badly: a non-zero status, or output without the expected text. A measurement, not a test (CI does not run
# it): the wrapper's faults show only when many prefixes start and stop beside each other on a busy machine.
#
#   bash scripts/wine-stress.sh RUNS PARALLEL EXPECTED program.exe [arguments...]
#
# EXPECTED is text the program's output must hold (e.g. "[  PASSED  ] 1 test" for one gtest). Every run's status,
# time and output size go to a log (printed at the end); the output and Wine's error messages (WINEDEBUG=err+all,
# unless set) of each failed run are kept beside it. Prints the failures and the spread of run times.
set -euo pipefail
[ $# -ge 4 ] || { echo "usage: wine-stress.sh RUNS PARALLEL EXPECTED program.exe [arguments...]" >&2; exit 2; }
runs="$1" parallel="$2" expected="$3"
shift 3
root="$(cd "$(dirname "$0")/.." && pwd)"
out=$(mktemp -d "${TMPDIR:-/tmp}/wine-stress-XXXXXX")
export WINEDEBUG="${WINEDEBUG:-err+all,fixme-all}"

one_run() {
    local i="$1" begin end status=0
    shift
    begin=$(date +%s%N)
    bash "$root/tests/support/wine-run.sh" "$@" >"$out/$i.out" 2>"$out/$i.err" </dev/null || status=$?
    end=$(date +%s%N)
    local verdict=ok
    if [ "$status" -ne 0 ] || ! grep -qF -- "$expected" "$out/$i.out"; then verdict=FAILED; fi
    printf '%s %s status=%s ms=%s out=%s err=%s\n' "$i" "$verdict" "$status" $(((end - begin) / 1000000)) \
        "$(wc -c <"$out/$i.out")" "$(wc -c <"$out/$i.err")" >>"$out/log"
    [ "$verdict" = FAILED ] || rm -f "$out/$i.out" "$out/$i.err"
}
export -f one_run
export root out expected

seq "$runs" | xargs -P "$parallel" -I{} bash -c 'one_run "$@"' _ {} "$@"

failed=$(grep -c ' FAILED ' "$out/log" || true)
echo "wine-stress: $failed of $runs runs failed ($parallel at once); log and failed runs' output in $out"
grep ' FAILED ' "$out/log" || true
sort -t= -k3 -n "$out/log" | awk -F'ms=' '{ split($2, a, " "); t[NR] = a[1] }
    END { printf "run time ms: min %d, median %d, max %d\n", t[1], t[int((NR + 1) / 2)], t[NR] }'
