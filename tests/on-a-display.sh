#!/usr/bin/env bash
# Runs the tests that need the system's own windows on a virtual X display with a window manager (openbox), as a
# desktop has them; elsewhere they skip, having no display. Fails when one fails or skips here, or when none runs.
# Arguments: the test program, the test filter, and for a Windows program tests/support/wine-run.sh.
set -u
exe="$1"
filter="$2"
wine_run="${3:-}"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# A display number of its own (from 74 up, whichever is free first).
xvfb-run -a -n 74 -s "-screen 0 1024x768x24" bash -c '
    exe="$1"; filter="$2"; wine_run="$3"; log="$4/tests.log"
    openbox --sm-disable >/dev/null 2>&1 & wm=$!
    # The window manager is up once it has marked the root window as managed.
    for _ in $(seq 100); do
        xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" && break
        sleep 0.1
    done
    if [ -n "$wine_run" ]; then
        bash "$wine_run" "$exe" --gtest_filter="$filter"
    else
        "$exe" --gtest_filter="$filter"
    fi >"$log" 2>&1
    status=$?
    kill "$wm"; wait "$wm" 2>/dev/null
    exit "$status"
' _ "$exe" "$filter" "$wine_run" "$work"
status=$?
cat "$work/tests.log"
[ "$status" -eq 0 ] || exit 1
if grep -q '^\[  SKIPPED \]' "$work/tests.log"; then
    echo "a test skipped on the display"
    exit 1
fi
grep -q '^\[       OK \]' "$work/tests.log" || { echo "no test ran"; exit 1; }
