#!/usr/bin/env bash
# What the open editor costs in a real window on a virtual X display: the share of one core that the whole process
# and its message thread (the main thread) take over a stretch of seconds, read from /proc, for
#   - the standalone, idle on the main page, then idle on the effects page (its FX button clicked), no notes;
#   - the editor in a window of bench/window (qorv_editor_window) while a chord renders through the processor on an
#     audio thread of its own, as a sound card would drive it (the machines that measure have none);
#   - for reference, an empty window of the editor's size from the same program: what the framework's window costs
#     by itself (its frame timer and message loop), below which no editor in it can go.
# Each case is measured several times; the figures are shares of one core, so a busy machine raises them.
#
#   bash scripts/measure-editor-cpu.sh [build folder] [display]       (defaults: build, :95)
# Environment: SECONDS_PER_RUN (10), RUNS (3). Needs Xvfb and xdotool (scripts/install-deps.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
display=${2:-:95}
seconds=${SECONDS_PER_RUN:-10}
runs=${RUNS:-3}
standalone="$build/QORV_artefacts/Release/Standalone/QORV"
window_program="$build/bench/window/qorv_editor_window"
for program in "$standalone" "$window_program"; do
    [ -x "$program" ] || { echo "missing $program: build first" >&2; exit 1; }
done

source scripts/virtual-display.sh
start_virtual_display "$display"
# A fresh home: no saved state or settings of the user's reach the measured program.
export HOME="$work/home"
mkdir -p "$HOME"

# On-CPU nanoseconds of a process (the sum over its threads) and of its main thread, from the scheduler's own count,
# which is finer than the clock ticks of /proc/<pid>/stat. A thread that ends during a run takes its share with it, so
# a run can only read low, never high. The sums pass 2^31 after two seconds of CPU time: printed with %.0f, since
# awk's %d stops there (and a run then reads 0 %).
process_ns() { cat /proc/"$1"/task/*/schedstat 2>/dev/null | awk '{ s += $1 } END { printf "%.0f\n", s }'; }
main_ns() { awk '{ print $1 }' /proc/"$1"/task/"$1"/schedstat; }

measure() { # label pid
    local label=$1 pid=$2 all=() main=()
    for _ in $(seq "$runs"); do
        local p0 m0 t0 p1 m1 t1
        p0=$(process_ns "$pid"); m0=$(main_ns "$pid"); t0=$(date +%s%N)
        sleep "$seconds"
        p1=$(process_ns "$pid"); m1=$(main_ns "$pid"); t1=$(date +%s%N)
        all+=("$(awk -v a="$p0" -v b="$p1" -v t="$((t1 - t0))" 'BEGIN { printf "%.2f", 100 * (b - a) / t }')")
        main+=("$(awk -v a="$m0" -v b="$m1" -v t="$((t1 - t0))" 'BEGIN { printf "%.2f", 100 * (b - a) / t }')")
    done
    median() { printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
    printf '%-26s process %5s %% (runs: %s)   message thread %5s %% (runs: %s)\n' "$label" \
        "$(median "${all[@]}")" "${all[*]}" "$(median "${main[@]}")" "${main[*]}"
}

settle() {
    sleep 3
    # The pointer off the window: no tooltip and no hover.
    xdotool mousemove 1 1
    sleep 1
}

"$standalone" >"$work/standalone.log" 2>&1 &
standalone_pid=$!
pids+=("$standalone_pid")
window=$(wait_for_window QORV)
settle
measure "idle, main page" "$standalone_pid"

# The FX button's centre in the editor is (1164, 48); the editor fills the window's content area, at its bottom.
eval "$(xdotool getwindowgeometry --shell "$window")"
border=$(((WIDTH - 1280) / 2))
xdotool mousemove $((X + border + 1164)) $((Y + HEIGHT - border - 853 + 48)) click 1
settle
measure "idle, effects page" "$standalone_pid"
kill "$standalone_pid"

# The window program with this option, measured and closed.
measure_window() { # label option
    "$window_program" "$2" >"$work/window$2.log" 2>&1 &
    local pid=$!
    pids+=("$pid")
    wait_for_window "QORV editor" >/dev/null
    settle
    measure "$1" "$pid"
    kill "$pid"
}
measure_window "chord playing, main page" --chord
measure_window "empty window (framework)" --blank
