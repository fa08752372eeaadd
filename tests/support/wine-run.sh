#!/usr/bin/env bash
# Runs one Windows program under Wine as a user of its own:
#
#   wine-run.sh program.exe [arguments...]
#
# Every run gets a fresh Wine prefix and a fresh home folder, so its Documents, application data and registry are its
# own: nothing reaches the real user's folders, and programs started in parallel (CTest runs tests in parallel) never
# see each other's files. The prefix is a copy of a template made once per machine, linked file by file rather than
# copied (a prefix is about 700 MB), but for its registry files, which are copies of its own (Wine writes into a
# registry file that has other links rather than replacing it); the user's folders in it are folders of each copy's
# own. All of it is removed when the program ends; its exit code is returned.
#
# Without DISPLAY the program runs on Wine's null display driver: its windows, its hidden message windows among them,
# exist but show nowhere, so a program that shows none needs no X server. With DISPLAY it draws on that display.
#
# QORV_WINE_KEEP=1 keeps the run's folder and prints where it is.
set -euo pipefail

[ $# -ge 1 ] || { echo "usage: wine-run.sh program.exe [arguments...]" >&2; exit 2; }

cache="${QORV_WINDOWS_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/qorv-windows}"
wine_version=$(wine --version 2>/dev/null | tr -c 'A-Za-z0-9.\n-' '_')
template="$cache/wine-prefix-$wine_version"
# Wine's own messages stay quiet, but for those of its memory manager: when Wine cannot lay out a process's memory it
# ends the program before its first line, with status 1, and this message is all there is to tell why.
export WINEDEBUG="${WINEDEBUG:--all,err+virtual}"
# No Mono or Gecko installers: nothing here needs .NET or a web engine.
export WINEDLLOVERRIDES="mscoree,mshtml="

# Wine's loader lies at a fixed address, and the kernel (6.18 here) starts its heap at a random point up to 1 GB above
# it. Now and then that heap has grown over the page Wine maps at 0x7ffe0000 for every Windows process, and Wine ends
# the program there, before its first line ("failed to map the shared user data"; once in about 24,000 starts on the
# busy 8-core machine). Without address randomization, for Wine's processes alone, the heap starts right after the
# loader, 48 MB below that page.
wine_fixed() {
    setarch "$(uname -m)" -R "$@"
}

make_template() {
    local partial="$template.partial" home
    rm -rf "$partial"
    home=$(mktemp -d "$cache/template-home-XXXXXX")
    HOME="$home" TMPDIR="$home" WINEPREFIX="$partial" wine_fixed wineboot -i >/dev/null 2>&1
    HOME="$home" TMPDIR="$home" WINEPREFIX="$partial" wineserver -w
    # Wine links the user's Documents, Desktop and the like to the Unix home folder; in the template they become
    # plain folders, so each copy has its own.
    local link
    for link in "$partial"/drive_c/users/*/*; do
        if [ -L "$link" ]; then
            rm "$link"
            mkdir "$link"
        fi
    done
    rm -rf "$home"
    mv "$partial" "$template"
}

mkdir -p "$cache"
if [ ! -d "$template" ]; then
    (
        flock 9
        [ -d "$template" ] || make_template
    ) 9>"$cache/wine-prefix.lock"
fi

# Beside the template, on the same file system, so the prefix can be linked rather than copied.
mkdir -p "$cache/runs"
run=$(mktemp -d "$cache/runs/run-XXXXXX")
cleanup() {
    # Wine's server and the prefix's own processes would outlive the program by seconds, keeping the test's output
    # open, and then write the registry into a prefix already gone ("could not save registry branch"). The server is
    # told to stop (SIGINT: it ends the prefix's processes and writes the registry), and its exit waited for, before
    # the folder goes. Plain -k would wait for it in growing steps, a quarter of a second late. Debian's Wine keeps
    # the server's socket in a folder under TMPDIR, so only the run's own TMPDIR finds it.
    TMPDIR="$run/tmp" WINEPREFIX="$run/prefix" wineserver -k2 >/dev/null 2>&1 || true
    TMPDIR="$run/tmp" WINEPREFIX="$run/prefix" wineserver -w >/dev/null 2>&1 || true
    if [ "${QORV_WINE_KEEP:-0}" = 1 ]; then
        echo "wine-run: kept $run" >&2
    else
        rm -rf "$run"
    fi
}
trap cleanup EXIT
cp -al "$template" "$run/prefix"
# Otherwise every run would write its registry into the template's, and into that of every run beside it.
for hive in system.reg user.reg userdef.reg; do
    rm "$run/prefix/$hive"
    cp "$template/$hive" "$run/prefix/$hive"
done
mkdir "$run/home" "$run/tmp"
# Without a display, Wine's X11 driver cannot make even a hidden window, and JUCE's message loop lives in one.
if [ -z "${DISPLAY:-}" ]; then
    printf '\n[Software\\\\Wine\\\\Drivers] 0\n"Graphics"="null"\n' >>"$run/prefix/user.reg"
fi

status=0
HOME="$run/home" TMPDIR="$run/tmp" WINEPREFIX="$run/prefix" wine_fixed wine "$@" || status=$?
exit "$status"
