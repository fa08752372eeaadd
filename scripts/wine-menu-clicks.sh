#!/usr/bin/env bash
# Whether a click on a menu button of the standalone opens its menu, and the menu stays open: counted over many
# clicks in a real window on a virtual X display, under Wine or on Linux, with a window manager (openbox) or
# without. A click here is what xdotool makes of one (the press and the release a few milliseconds apart); each menu
# is looked for a moment after the click and again later, and closed with Escape before the next click.
#
#   bash scripts/wine-menu-clicks.sh windows|linux [gear|preset|options] [display]     (defaults: gear, :96)
# Environment: CLICKS (30), WM (openbox or none; openbox), HOLD_MS (the press held this long before the release;
# 0: xdotool's own click), BUILD (build-windows or build), LOG (a file that keeps what the program printed: with
# WINEDEBUG=+timestamp,+event, Wine's focus changes, stamped with the same clock as each click's line here). Needs Xvfb, openbox and xdotool (scripts/install-deps.sh).
# Prints one line per click and "opened N of M". A measurement, not a test: the figure depends on the machine's load.
set -euo pipefail
cd "$(dirname "$0")/.."
system=${1:?usage: wine-menu-clicks.sh windows|linux [gear|preset|options] [display]}
target=${2:-gear}
display=${3:-:96}
clicks=${CLICKS:-30}
wm=${WM:-openbox}
hold_ms=${HOLD_MS:-0}
case "$system" in
    windows) program="${BUILD:-build-windows}/QORV_artefacts/Release/Standalone/QORV.exe" ;;
    linux) program="${BUILD:-build}/QORV_artefacts/Release/Standalone/QORV" ;;
    *) echo "unknown system $system" >&2; exit 2 ;;
esac
[ -e "$program" ] || { echo "missing $program: build first" >&2; exit 1; }

work=$(mktemp -d)
pids=()
cleanup() {
    # The program first (under Wine, wine-run.sh then stops Wine's server and removes its prefix), the display last.
    # Openbox may hang on its way out after a TERM (in a futex, seen here): each is given 30 seconds (Wine, its server and its prefix on the way out), then a KILL.
    local pid
    for ((n = ${#pids[@]} - 1; n >= 0; n--)); do
        pid=${pids[n]}
        kill "$pid" 2>/dev/null || true
        for _ in $(seq 300); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
        kill -9 "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    done
    if [ -n "${LOG:-}" ] && [ -f "$work/program.log" ]; then cp "$work/program.log" "$LOG"; fi
    rm -rf "$work"
}
trap cleanup EXIT

export DISPLAY="$display"
if xdotool getmouselocation >/dev/null 2>&1; then
    echo "display $display is in use: give a free one" >&2
    exit 1
fi
Xvfb "$display" -screen 0 1600x1200x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
pids+=($!)
for _ in $(seq 50); do xdotool getmouselocation >/dev/null 2>&1 && break; sleep 0.1; done
if [ "$wm" = openbox ]; then
    openbox >"$work/openbox.log" 2>&1 &
    pids+=($!)
    sleep 1
fi

# A fresh home: no saved state or settings of the user's reach the program. Wine's prefixes stay where wine-run.sh
# keeps them for every run, beside the template it copies.
export QORV_WINDOWS_CACHE="${QORV_WINDOWS_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/qorv-windows}"
export HOME="$work/home"
mkdir -p "$HOME"
if [ "$system" = windows ]; then
    bash tests/support/wine-run.sh "$program" >"$work/program.log" 2>&1 &
else
    "$program" >"$work/program.log" 2>&1 &
fi
pids+=($!)

window=
for _ in $(seq 600); do
    window=$(xdotool search --onlyvisible --name '^QORV$' 2>/dev/null | head -1) && [ -n "$window" ] && break
    sleep 0.2
done
[ -n "$window" ] || { echo "no window \"QORV\" appeared" >&2; cat "$work/program.log" >&2; exit 1; }
sleep 4

# Where the editor's points are on the screen: the editor (1280 x 853) fills the window's content area, at its bottom,
# below the standalone's title bar with its Options button.
eval "$(xdotool getwindowgeometry --shell "$window")"
border=$(((WIDTH - 1280) / 2))
left=$((X + border))
top=$((Y + HEIGHT - border - 853))
case "$target" in
    gear) tx=$((left + 1214)) ty=$((top + 47)) ;;
    preset) tx=$((left + 517)) ty=$((top + 48)) ;;
    options) tx=$((left + 30)) ty=$((top - 13)) ;;
    *) echo "unknown target $target" >&2; exit 2 ;;
esac

# The windows on the screen other than the program's main window and the window manager's: a menu is one, and the
# only one this script opens. xwininfo lists the children of the root window, mapped or not; only the mapped count.
menu_shown() {
    local id
    for id in $(xwininfo -root -children | awk '$1 ~ /^0x/ { print $1 }'); do
        xwininfo -id "$id" 2>/dev/null | grep -q 'Map State: IsViewable' || continue
        eval "$(xdotool getwindowgeometry --shell "$id" 2>/dev/null)" || continue
        # Openbox's own windows are 1x1 or off the screen; the main window is the one found above (or its frame).
        [ "$WIDTH" -gt 20 ] && [ "$HEIGHT" -gt 20 ] || continue
        [ "$WIDTH" -ge 1280 ] && continue
        return 0
    done
    return 1
}

if menu_shown; then
    echo "a window other than the main one is already shown" >&2
    exit 1
fi

opened=0
for i in $(seq "$clicks"); do
    xdotool mousemove "$tx" "$ty"
    sleep 0.3
    clicked_at=$(cut -d' ' -f1 /proc/uptime)
    if [ "$hold_ms" -gt 0 ]; then
        xdotool mousedown 1
        sleep "$(awk -v ms="$hold_ms" 'BEGIN { print ms / 1000 }')"
        xdotool mouseup 1
    else
        xdotool click 1
    fi
    sleep 0.4
    early=no late=no
    menu_shown && early=yes
    sleep 0.6
    menu_shown && late=yes
    if [ "$early" = yes ] && [ "$late" = yes ]; then
        opened=$((opened + 1))
        echo "click $i at $clicked_at: opened"
    else
        echo "click $i at $clicked_at: not open (after 0.4 s: $early, after 1 s: $late)"
    fi
    xdotool key Escape
    for _ in $(seq 20); do
        menu_shown || break
        sleep 0.1
    done
    if menu_shown; then
        echo "a menu would not close with Escape" >&2
        exit 1
    fi
    sleep 0.3
done
echo "$system, $target, window manager: $wm, hold ${hold_ms} ms: opened $opened of $clicks"
