#!/usr/bin/env bash
# What the standalone costs while nobody plays it: the share of one core its process takes idle on the main page,
# then with its window minimised, then restored (it should cost what it cost before), for the Linux build and for the
# Windows build under Wine, on a virtual X display with a window manager (openbox), which minimising needs. Under Wine the program is a Linux process like any other:
# its own share is read the same way, and Wine's server for its prefix and Wine's other programs there (its desktop,
# services) are shown beside it, as they are no part of the program but run because of it. The window manager's share
# is shown for both, as is the number of window-state requests (_NET_WM_STATE messages to the root window) that reach
# it each second: what a program's windows ask of it, such as JUCE's shadow windows under Wine once did, it pays for.
# For each case the busiest threads are named, so that a figure that grows shows where.
# The figures are shares of one core from the scheduler's own count; a busy machine raises them.
#
#   bash scripts/measure-idle.sh [linux build] [windows build] [display]   (defaults: build, build-windows, :96)
# Environment: SECONDS_PER_RUN (10), RUNS (3), SIDES ("linux windows"). Needs Xvfb, openbox, xdotool, xprop and xev
# (scripts/install-deps.sh) and, for the Windows side, Wine (scripts/windows.sh builds the Windows standalone).
# Not part of CI: a benchmark, not a test.
set -euo pipefail
cd "$(dirname "$0")/.."
linux_build=${1:-build}
windows_build=${2:-build-windows}
display=${3:-:96}
seconds=${SECONDS_PER_RUN:-10}
runs=${RUNS:-3}
sides=${SIDES:-linux windows}
linux_program="$linux_build/QORV_artefacts/Release/Standalone/QORV"
windows_program="$windows_build/QORV_artefacts/Release/Standalone/QORV.exe"
for side in $sides; do
    program=$linux_program
    [ "$side" = windows ] && program=$windows_program
    [ -f "$program" ] || { echo "missing $program: build first" >&2; exit 1; }
done

source scripts/virtual-display.sh
start_virtual_display "$display"
# Minimising is the window manager's: without one a window cannot be iconified.
wm_pid=""
if ! xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; then
    openbox --sm-disable >"$work/openbox.log" 2>&1 &
    wm_pid=$!
    pids+=("$wm_pid")
    for _ in $(seq 50); do xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break; sleep 0.1; done
else
    # A manager already there is found by the process id it gives its check window, when it gives one.
    check=$(xprop -root _NET_SUPPORTING_WM_CHECK | awk '{ print $NF }')
    wm_pid=$(xprop -id "$check" _NET_WM_PID 2>/dev/null | awk '/=/ { print $NF }')
fi
# A fresh home: no saved state or settings of the user's reach the measured program.
export HOME="$work/home"
mkdir -p "$HOME"

# On-CPU nanoseconds of the processes given (the sum over their threads), from the scheduler's own count, finer than
# the clock ticks of /proc/<pid>/stat. Printed with %.0f: awk's %d stops at 2^31.
cpu_ns() {
    local pid
    for pid in "$@"; do cat /proc/"$pid"/task/*/schedstat 2>/dev/null || true; done |
        awk '{ s += $1 } END { printf "%.0f\n", s }'
}
# "name nanoseconds" for each thread of a process. Wine gives every thread the program's name: those are named by
# their thread id, and the main thread, where the messages and the painting run, is called so.
thread_ns() {
    local task name process
    process=$(cat /proc/"$1"/comm 2>/dev/null)
    for task in /proc/"$1"/task/*; do
        name=$(cat "$task/comm" 2>/dev/null) || continue
        if [ "${task##*/}" = "$1" ]; then
            name="main thread"
        elif [ "$name" = "$process" ]; then
            name="thread ${task##*/}"
        fi
        printf '%s\t%s\n' "$name" "$(awk '{ print $1 }' "$task/schedstat" 2>/dev/null)"
    done
}
percent() { awk -v a="$1" -v b="$2" -v t="$3" 'BEGIN { printf "%.2f", 100 * (b - a) / t }'; }
median() { printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

# The window-state requests sent to the window manager during the given seconds: every client sends them to the
# root window for the substructure, so a listener there hears each one.
count_state_requests() {
    timeout "$1" xev -root -event substructure 2>/dev/null | grep -c 'message_type.*(_NET_WM_STATE)' || true
}

# measure label program-pid [server-pid [other-pids...]]: the program's share, the window manager's, and the server's
# and the others' when given, over each run, with the window-state requests a second; then the program's busiest
# threads over all runs together.
measure() {
    local label=$1 pid=$2 server=${3:-} others=("${@:4}") own=() srv=() oth=() mgr=() req=()
    thread_ns "$pid" >"$work/threads0"
    local t_start
    t_start=$(date +%s%N)
    for _ in $(seq "$runs"); do
        local p0 s0 o0 w0 t0 p1 s1 o1 w1 t1 requests
        p0=$(cpu_ns "$pid"); t0=$(date +%s%N)
        [ -n "$server" ] && s0=$(cpu_ns "$server") && o0=$(cpu_ns "${others[@]}")
        w0=$(cpu_ns $wm_pid)
        requests=$(count_state_requests "$seconds")
        p1=$(cpu_ns "$pid"); t1=$(date +%s%N)
        [ -n "$server" ] && s1=$(cpu_ns "$server") && o1=$(cpu_ns "${others[@]}")
        w1=$(cpu_ns $wm_pid)
        own+=("$(percent "$p0" "$p1" $((t1 - t0)))")
        mgr+=("$(percent "$w0" "$w1" $((t1 - t0)))")
        req+=("$(awk -v n="$requests" -v s="$seconds" 'BEGIN { printf "%.0f", n / s }')")
        if [ -n "$server" ]; then
            srv+=("$(percent "$s0" "$s1" $((t1 - t0)))")
            oth+=("$(percent "$o0" "$o1" $((t1 - t0)))")
        fi
    done
    thread_ns "$pid" >"$work/threads1"
    local elapsed=$(($(date +%s%N) - t_start))
    printf '  %-18s program %5s %% (runs: %s)\n' "$label" "$(median "${own[@]}")" "${own[*]}"
    printf '  %-18s window manager %5s %% (runs: %s), %s window-state requests a second (runs: %s)\n' "" \
        "$(median "${mgr[@]}")" "${mgr[*]}" "$(median "${req[@]}")" "${req[*]}"
    if [ -n "$server" ]; then
        printf '  %-18s wineserver %5s %% (runs: %s), Wine'"'"'s other programs %s %% (runs: %s)\n' "" \
            "$(median "${srv[@]}")" "${srv[*]}" "$(median "${oth[@]}")" "${oth[*]}"
    fi
    # Threads that started during the runs count from 0; threads of one name are added up.
    printf '  %-18s busiest threads: %s\n' "" "$(awk -F'\t' -v t="$elapsed" '
        NR == FNR { before[$1] += $2; next }
        { after[$1] += $2 }
        END {
            for (name in after) { share = 100 * (after[name] - before[name]) / t; if (share >= 0.01) printf "%.2f\t%s\n", share, name }
        }' "$work/threads0" "$work/threads1" | sort -gr | head -5 | awk -F'\t' '{ printf "%s%s %s %%", (NR > 1 ? ", " : ""), $2, $1 }')"
}

settle() {
    sleep "${1:-4}"
    # The pointer off the window: no tooltip and no hover.
    xdotool mousemove 1 1
    sleep 1
}

is_iconic() { xprop -id "$1" WM_STATE 2>/dev/null | grep -q 'window state: Iconic'; }

# The processes below a process, itself included.
descendants() {
    local child
    echo "$1"
    for child in $(ps -o pid= --ppid "$1" 2>/dev/null); do descendants "$child"; done
}

# Echoes the Linux process id of the Windows program QORV.exe that a wine-run.sh started, once it is there.
wine_program_pid() {
    for _ in $(seq 300); do
        for pid in $(descendants "$1"); do
            [ "$(cat /proc/"$pid"/comm 2>/dev/null)" = QORV.exe ] && { echo "$pid"; return 0; }
        done
        sleep 0.2
    done
    echo "QORV.exe did not start" >&2
    return 1
}

# The processes of Wine's server and of Wine's other programs for the prefix that a process runs in: those whose
# environment names the same prefix. Echoes the server first.
wine_companions() {
    local prefix pid server="" others=()
    prefix=$(tr '\0' '\n' </proc/"$1"/environ | grep '^WINEPREFIX=')
    for pid in $(ls /proc | grep '^[0-9]*$'); do
        [ "$pid" = "$1" ] && continue
        { tr '\0' '\n' <"/proc/$pid/environ"; } 2>/dev/null | grep -qxF "$prefix" || continue
        case "$(cat /proc/"$pid"/comm 2>/dev/null)" in
            wineserver*) server=$pid ;;
            *.exe) others+=("$pid") ;;
        esac
    done
    echo "$server" "${others[@]}"
}

measure_side() { # side
    local side=$1 launcher pid window companions=()
    echo "$side standalone:"
    if [ "$side" = linux ]; then
        "$linux_program" >"$work/$side.log" 2>&1 &
        launcher=$!
        pids+=("$launcher")
        pid=$launcher
    else
        bash tests/support/wine-run.sh "$windows_program" >"$work/$side.log" 2>&1 &
        launcher=$!
        pids+=("$launcher")
        pid=$(wine_program_pid "$launcher")
    fi
    window=$(wait_for_window QORV)
    settle 6
    [ "$side" = windows ] && read -r -a companions <<<"$(wine_companions "$pid")"
    measure "idle, main page" "$pid" "${companions[@]}"

    xdotool windowminimize "$window"
    for _ in $(seq 50); do is_iconic "$window" && break; sleep 0.1; done
    is_iconic "$window" || { echo "the window did not minimise" >&2; return 1; }
    settle
    measure "minimised" "$pid" "${companions[@]}"

    # Back on screen, it costs what it cost before.
    xdotool windowactivate --sync "$window" 2>/dev/null || xdotool windowmap --sync "$window"
    settle
    measure "restored" "$pid" "${companions[@]}"

    kill "$pid" 2>/dev/null || true
    [ "$launcher" = "$pid" ] || wait "$launcher" 2>/dev/null || true
}

echo "Idle standalone on $(nproc) cores, ${seconds} s a run, $runs runs a case;" \
     "load average $(cut -d' ' -f1-3 /proc/loadavg) at the start;" \
     "window manager: $(cat /proc/"$wm_pid"/comm 2>/dev/null || echo "not found, its share reads 0")"
for side in $sides; do measure_side "$side"; done
echo "load average $(cut -d' ' -f1-3 /proc/loadavg) at the end"
