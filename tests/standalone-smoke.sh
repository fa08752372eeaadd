#!/usr/bin/env bash
# Starts the standalone app on a virtual display with no sound card and checks that it is still running after a few
# seconds (no crash at start-up, no hang before the window opens).
set -u
app="$1"
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
export HOME="$home"
unset XDG_CONFIG_HOME # the settings file goes under it; keep it in the fresh home
# What the program and the libraries in it leave in the temporary folder goes with the test's own folder: the sound
# libraries make a runtime folder there when the session names none.
export TMPDIR="$home/tmp"
mkdir "$TMPDIR"

HOME="$home" xvfb-run -a -s "-screen 0 1600x1000x24" bash -c '
    "$0" & pid=$!
    sleep 5
    if kill -0 "$pid" 2>/dev/null; then
        kill "$pid"; wait "$pid" 2>/dev/null
        echo "1 passed, 0 failed"
        exit 0
    fi
    wait "$pid"; echo "standalone exited early with status $?"
    echo "0 passed, 1 failed"
    exit 1
' "$app"
