#!/usr/bin/env bash
# Starts the standalone app with no display at all and checks that it ends by itself, non-zero, with a sentence on
# stderr that names the missing display, rather than crashing inside the window code.
set -u
app="$1"
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
unset XDG_CONFIG_HOME # the settings file goes under it; keep it in the fresh home

status=0
for display in unset ":99999"; do
    if [ "$display" = unset ]; then
        err=$(env -u DISPLAY -u WAYLAND_DISPLAY HOME="$home" timeout 60 "$app" 2>&1 >/dev/null)
    else
        err=$(env -u WAYLAND_DISPLAY DISPLAY="$display" HOME="$home" timeout 60 "$app" 2>&1 >/dev/null)
    fi
    code=$?
    # 124: still running after a minute; 128 and up: killed by a signal (the old segfault was 139).
    if [ "$code" -eq 0 ] || [ "$code" -ge 124 ]; then
        echo "DISPLAY=$display: exit status $code, expected a plain failure"
        status=1
    fi
    if ! grep -qi "display" <<<"$err"; then
        echo "DISPLAY=$display: no message about the display on stderr, got: $err"
        status=1
    fi
done

if [ "$status" -eq 0 ]; then
    echo "1 passed, 0 failed"
else
    echo "0 passed, 1 failed"
fi
exit "$status"
