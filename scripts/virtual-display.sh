# Sourced by the measuring scripts: a work folder and the processes started for a measurement, both gone when the
# script ends, and a virtual X display (1600 x 1200) on the given display number unless one answers there already.
#
#   source scripts/virtual-display.sh; start_virtual_display :95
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
