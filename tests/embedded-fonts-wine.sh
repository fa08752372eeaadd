#!/usr/bin/env bash
# The editor's faces under Wine as on a Windows machine without fonts of its own: only the faces the program carries
# can serve its text, so the font tests pass only if the program registers them and finds them by name. Wine serves
# a program the machine's fonts as fontconfig lists them, and from its prefix's registry, which lists every font once
# seen (by its full path) and keeps a cache of them: an empty fontconfig configuration and a registry without those
# keys leave GDI nothing but its bitmap "System" face.
# Arguments: the test program, tests/support/wine-run.sh.
set -u
exe="$1"
wine_run="$2"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

mkdir "$work/no-fonts"
printf '<?xml version="1.0"?>\n<fontconfig><dir>%s</dir><cachedir>%s</cachedir></fontconfig>\n' \
    "$work/no-fonts" "$work/no-fonts" >"$work/fonts.conf"
printf '%s\r\n' 'REGEDIT4' '' \
    '[-HKEY_LOCAL_MACHINE\Software\Microsoft\Windows NT\CurrentVersion\Fonts]' \
    '[-HKEY_LOCAL_MACHINE\Software\Microsoft\Windows NT\CurrentVersion\FontLink\SystemLink]' \
    '[-HKEY_LOCAL_MACHINE\Software\Microsoft\Windows\CurrentVersion\Fonts]' \
    '[-HKEY_LOCAL_MACHINE\Software\Wow6432Node\Microsoft\Windows NT\CurrentVersion\Fonts]' \
    '[-HKEY_CURRENT_USER\Software\Wine\Fonts\External Fonts]' \
    '[-HKEY_CURRENT_USER\Software\Wine\Fonts\Cache]' >"$work/no-machine-fonts.reg"

windows_path() {
    local path
    path=$(realpath "$1")
    printf 'Z:%s' "${path//\//\\}"
}

# The registry is changed before the test program starts: a program reads the fonts once, when it starts.
FONTCONFIG_FILE="$work/fonts.conf" bash "$wine_run" cmd /c \
    "regedit /s $(windows_path "$work/no-machine-fonts.reg") && $(windows_path "$exe") --gtest_filter=QorvFonts.*"
