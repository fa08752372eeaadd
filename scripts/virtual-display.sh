# Sourced by the measuring scripts: a work folder and the processes started for a measurement, both gone when the
# script ends, and a virtual X display (1600 x 1200) on the given display number unless one answers there already.
#
#   source scripts/virtual-display.sh; start_virtual_display :95; id=$(wait_for_window QORV)
work=$(mktemp -d)
pids=()
cleanup() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

start_virtual_display() {
    export DISPLAY="$1"
    if ! xdotool getmouselocation >/dev/null 2>&1; then
        Xvfb "$DISPLAY" -screen 0 1600x1200x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
        pids+=($!)
        for _ in $(seq 50); do xdotool getmouselocation >/dev/null 2>&1 && break; sleep 0.1; done
    fi
}

# Waits (up to two minutes: a Wine program may take long to start) for a shown window of that exact title and echoes
# its id.
wait_for_window() {
    for _ in $(seq 600); do
        if id=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -1) && [ -n "$id" ]; then
            echo "$id"
            return 0
        fi
        sleep 0.2
    done
    echo "no window \"$1\" appeared" >&2
    return 1
}
