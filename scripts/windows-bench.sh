#!/usr/bin/env bash
# The Windows build under Wine against the Linux build, on this machine, in one run: the wavetable library bench
# (three processors over 80 tables, a description scan, an empty folder) and the benchmarks of qorv_bench that render
# the INIT and the heavy patch and that build wavetables by FFT. The two builds take turns, measure by measure, the
# first of each pair changing from round to round, so that both see the machine as it is at that moment. Prints each
# figure's median and range over the rounds on both sides and the ratio Windows / Linux: of the medians, and the
# range of the ratios within one round.
#
#   bash scripts/windows-bench.sh [linux build] [windows build]      (defaults: build, build-windows)
#
# Environment: ROUNDS (3). Build first: the Linux targets qorv_bench and qorv_wavetable_library_bench, and the
# Windows build (scripts/windows.sh). Not part of CI: the figures are times, and a busy machine moves them.
set -euo pipefail
cd "$(dirname "$0")/.."
linux=${1:-build}
windows=${2:-build-windows}
rounds=${ROUNDS:-3}

for program in "$linux/bench/qorv_bench" "$linux/bench/library/qorv_wavetable_library_bench" \
               "$windows/bench/qorv_bench.exe" "$windows/bench/library/qorv_wavetable_library_bench.exe"; do
    [ -x "$program" ] || { echo "missing $program: build first" >&2; exit 1; }
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
figures="$work/figures"

# run linux|windows program-under-bench/ [arguments...]: the program's output, with Windows' line ends made Unix's.
# What it and Wine say on stderr is shown only when it fails.
run() {
    local side=$1 program=$2 status=0
    shift 2
    if [ "$side" = linux ]; then
        "$linux/bench/$program" "$@" >"$work/out" 2>"$work/err" || status=$?
    else
        bash tests/support/wine-run.sh "$windows/bench/$program.exe" "$@" >"$work/out" 2>"$work/err" || status=$?
    fi
    if [ "$status" != 0 ]; then
        echo "$side $program $* failed ($status):" >&2
        cat "$work/err" >&2
        return "$status"
    fi
    tr -d '\r' <"$work/out"
}

# record round side name value unit
record() { printf '%s\t%s\t%s\t%s\t%s\n' "$@" >>"$figures"; }

library() { # round side
    local out
    out=$(run "$2" library/qorv_wavetable_library_bench)
    for which in first second third; do
        record "$1" "$2" "library, 80 tables: $which processor" \
            "$(awk -v w="$which" '$1 == w && $2 == "processor:" { print $3 }' <<<"$out")" s
    done
    record "$1" "$2" "library, 80 tables: first processor's memory" \
        "$(awk '$1 == "first" { print $5 }' <<<"$out" | tr -d +)" MB
    out=$(run "$2" library/qorv_wavetable_library_bench --scan)
    record "$1" "$2" "library, 80 tables: scan (created and destroyed)" \
        "$(awk '/^created and destroyed:/ { print $4 }' <<<"$out")" s
    out=$(run "$2" library/qorv_wavetable_library_bench --tables 0)
    record "$1" "$2" "library, no tables: first processor" \
        "$(awk '$1 == "first" && $2 == "processor:" { print $3 }' <<<"$out")" s
}

benchmarks() { # round side
    # The median of three repetitions, in the benchmark's own unit.
    run "$2" qorv_bench \
        --benchmark_filter='^BM_Voices(Init|Heavy)Patch16Notes|^BM_WavetableBuildMipLevels$|^BM_GeneratedTablesCreate$' \
        --benchmark_repetitions=3 --benchmark_report_aggregates_only=true --benchmark_format=csv |
        awk -F, -v r="$1" -v s="$2" '$1 ~ /_median"$/ {
            name = $1; gsub(/"/, "", name); sub(/(\/real_time)?_median$/, "", name)
            printf "%s\t%s\t%s\t%s\t%s\n", r, s, name, $3, $5 }' >>"$figures"
}

for round in $(seq "$rounds"); do
    if [ $((round % 2)) = 1 ]; then sides=(linux windows); else sides=(windows linux); fi
    echo "round $round of $rounds (${sides[0]} first)" >&2
    for measure in library benchmarks; do
        for side in "${sides[@]}"; do
            "$measure" "$round" "$side"
        done
    done
done

echo "Windows build under Wine ($(wine --version 2>/dev/null)) against the Linux build, $rounds rounds, $(nproc) cores," \
     "load average $(cut -d' ' -f1-3 /proc/loadavg) at the end"
awk -F'\t' '
function median(values, n,    sorted, i, j, t) {
    for (i = 1; i <= n; ++i) sorted[i] = values[i]
    for (i = 2; i <= n; ++i)
        for (j = i; j > 1 && sorted[j - 1] > sorted[j]; --j) { t = sorted[j]; sorted[j] = sorted[j - 1]; sorted[j - 1] = t }
    return n % 2 ? sorted[(n + 1) / 2] : (sorted[n / 2] + sorted[n / 2 + 1]) / 2
}
function lowest(values, n,    i, m) { m = values[1]; for (i = 2; i <= n; ++i) if (values[i] < m) m = values[i]; return m }
function highest(values, n,    i, m) { m = values[1]; for (i = 2; i <= n; ++i) if (values[i] > m) m = values[i]; return m }
{
    if (!($3 in unit)) { order[++names] = $3; unit[$3] = $5 }
    value[$3, $2, $1] = $4 + 0
    if ($1 > rounds) rounds = $1
}
END {
    printf "%-52s %-24s %-24s %s\n", "", "Linux: median (range)", "Windows: median (range)", "Windows / Linux"
    for (k = 1; k <= names; ++k) {
        name = order[k]; n = 0
        for (r = 1; r <= rounds; ++r) {
            if (!((name, "linux", r) in value) || !((name, "windows", r) in value)) continue
            ++n; l[n] = value[name, "linux", r]; w[n] = value[name, "windows", r]
            ratio[n] = l[n] > 0 ? w[n] / l[n] : 0
        }
        if (n == 0) { printf "%-52s no figures\n", name; continue }
        printf "%-52s %-24s %-24s %.2f (%.2f-%.2f)\n", name,
            sprintf("%.4g %s (%.4g-%.4g)", median(l, n), unit[name], lowest(l, n), highest(l, n)),
            sprintf("%.4g %s (%.4g-%.4g)", median(w, n), unit[name], lowest(w, n), highest(w, n)),
            (median(l, n) > 0 ? median(w, n) / median(l, n) : 0), lowest(ratio, n), highest(ratio, n)
    }
}' "$figures"
