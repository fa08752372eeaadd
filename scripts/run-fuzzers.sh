#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (address and undefined-behaviour sanitizers on), writes their seed corpora
# and runs every target for a fixed time, bounded in memory and in time per input. Prints the executions per target
# and exits non-zero when any target found a crash, a hang, a memory blow-up or a broken reader contract.
#
# Usage: scripts/run-fuzzers.sh <build-dir> <seconds-per-target> [target...]
#   targets: fuzz_state fuzz_preset fuzz_wav fuzz_wt fuzz_vitaltable (default: all)
# Environment:
#   QORV_FUZZ_PARALLEL  targets run at the same time (default: all cores but two, at most the number of targets)
#   QORV_FUZZ_RSS_MB    memory limit per target in MB (default 2048)
#   QORV_FUZZ_TIMEOUT   seconds one input may take (default 10)
#   QORV_BUILD_JOBS     parallel compile jobs (default: all cores)
#   QORV_FUZZ_ARGS      extra libFuzzer arguments
# The corpus each target grows is kept in <build-dir>/fuzz-corpus/<target>, so later runs start from it; crashing
# inputs go to <build-dir>/fuzz-artifacts/<target>/ and the logs to <build-dir>/fuzz-logs/.
set -euo pipefail
cd "$(dirname "$0")/.."

if [ $# -lt 2 ]; then
    echo "usage: $0 <build-dir> <seconds-per-target> [target...]" >&2
    exit 2
fi
build_dir=$1
seconds=$2
shift 2
all_targets=(fuzz_state fuzz_preset fuzz_wav fuzz_wt fuzz_vitaltable)
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=("${all_targets[@]}")

cores=$(nproc)
parallel=${QORV_FUZZ_PARALLEL:-$(( cores - 2 ))}
[ "$parallel" -ge 1 ] || parallel=1
[ "$parallel" -le ${#targets[@]} ] || parallel=${#targets[@]}
rss_mb=${QORV_FUZZ_RSS_MB:-2048}
timeout_s=${QORV_FUZZ_TIMEOUT:-10}
build_jobs=${QORV_BUILD_JOBS:-$cores}

begin=$(date +%s)
mkdir -p "$build_dir"
CC=clang CXX=clang++ cmake -S . -B "$build_dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQORV_FUZZ=ON \
    -DQORV_BUILD_TESTS=OFF -DQORV_BUILD_BENCH=OFF > "$build_dir/fuzz-configure.log" 2>&1 \
    || { cat "$build_dir/fuzz-configure.log"; exit 1; }
cmake --build "$build_dir" --target qorv_fuzzers -j"$build_jobs"
built=$(date +%s)

seeds="$build_dir/fuzz-seeds"
"$build_dir/fuzz/qorv_make_seeds" "$seeds"

dicts="$build_dir/fuzz-dict"
mkdir -p "$dicts" "$build_dir/fuzz-logs"
for name in state preset; do
    cat "fuzz/dict/$name.dict" "$seeds/parameters.dict" > "$dicts/fuzz_$name.dict"
done
for name in wav wt vitaltable; do
    cp "fuzz/dict/$name.dict" "$dicts/fuzz_$name.dict"
done

# Sanitizer reports end the run at the first error and name its place.
export ASAN_OPTIONS="${ASAN_OPTIONS:-halt_on_error=1:abort_on_error=1:detect_leaks=1:allocator_may_return_null=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-halt_on_error=1:abort_on_error=1:print_stacktrace=1}"

run_target() {
    local target=$1
    local corpus="$build_dir/fuzz-corpus/$target"
    local artifacts="$build_dir/fuzz-artifacts/$target/"
    mkdir -p "$corpus" "$artifacts"
    # shellcheck disable=SC2086
    "$build_dir/fuzz/$target" "$corpus" "$seeds/$target" \
        -max_total_time="$seconds" -rss_limit_mb="$rss_mb" -malloc_limit_mb="$rss_mb" -timeout="$timeout_s" \
        -dict="$dicts/$target.dict" -artifact_prefix="$artifacts" -print_final_stats=1 \
        ${QORV_FUZZ_ARGS:-} > "$build_dir/fuzz-logs/$target.log" 2>&1
}

echo "Fuzzing ${#targets[@]} targets for ${seconds} s each, ${parallel} at a time"
declare -A status
running=()
for target in "${targets[@]}"; do
    if [ ! -x "$build_dir/fuzz/$target" ]; then
        echo "unknown fuzz target: $target" >&2
        exit 2
    fi
    run_target "$target" 2>/dev/null &
    running+=("$!:$target")
    if [ ${#running[@]} -ge "$parallel" ]; then
        entry=${running[0]}
        running=("${running[@]:1}")
        if wait "${entry%%:*}"; then status[${entry#*:}]=0; else status[${entry#*:}]=$?; fi
    fi
done
for entry in "${running[@]}"; do
    if wait "${entry%%:*}"; then status[${entry#*:}]=0; else status[${entry#*:}]=$?; fi
done
finished=$(date +%s)

failed=0
printf '\n%-16s %12s %10s %8s  %s\n' target executions "per second" corpus result
for target in "${targets[@]}"; do
    log="$build_dir/fuzz-logs/$target.log"
    execs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
    rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | tail -1)
    units=$(find "$build_dir/fuzz-corpus/$target" -type f | wc -l)
    if [ "${status[$target]}" -eq 0 ]; then
        result=ok
    else
        result="FAILED (exit ${status[$target]}, log $log)"
        failed=1
    fi
    printf '%-16s %12s %10s %8s  %s\n' "$target" "${execs:-?}" "${rate:-?}" "$units" "$result"
done

for target in "${targets[@]}"; do
    if [ "${status[$target]}" -ne 0 ]; then
        echo
        echo "=== $target ==="
        grep -E 'ERROR|QORV contract|SUMMARY|Test unit written|^#[0-9]+ *(DONE|INITED)' "$build_dir/fuzz-logs/$target.log" | head -20 || true
        echo "reproduce: $build_dir/fuzz/$target <input from $build_dir/fuzz-artifacts/$target/>"
    fi
done

echo
echo "build $(( built - begin )) s, fuzzing $(( finished - built )) s"
exit $failed
