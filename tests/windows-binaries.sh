#!/usr/bin/env bash
# A Windows deliverable travels alone and shows a host only what it must: it imports only Windows' own DLLs (the
# compiler's runtime and winpthread are linked in, so no libstdc++, libgcc or winpthread DLL has to travel with it, nor
# one of libpng, zlib or FFTW), and a plug-in's DLL exports exactly the entry points a VST3 host calls.
#
#   windows-binaries.sh <objdump> <program or DLL> [exported name...]
#
# With no names given, what the file exports is not checked.
set -euo pipefail
objdump="$1"
file="$2"
shift 2

# DLLs that come with every 64-bit Windows, those QORV's programs link against. One joins the list only if Windows
# itself has it.
system_dlls="advapi32 comdlg32 dxgi gdi32 imm32 kernel32 msvcrt ole32 oleaut32 shell32 shlwapi user32 version wininet
    winmm ws2_32 wsock32"

headers=$("$objdump" -p "$file")
failed=0

imports=$(sed -n 's/^\tDLL Name: //p' <<<"$headers" | tr -d '\r' | sort -u)
[ -n "$imports" ] || { echo "$file: no imported DLL found in objdump's output"; exit 1; }
for dll in $imports; do
    name=$(tr 'A-Z' 'a-z' <<<"${dll%.*}")
    if ! grep -qw -- "$name" <<<"$system_dlls"; then
        echo "$file imports $dll, which is not one of Windows' own DLLs"
        failed=1
    fi
done

if [ $# -gt 0 ]; then
    # The name pointer table lists each exported name last on its line, up to the table's end (an empty line).
    exported=$(sed -n '/^\[Ordinal\/Name Pointer\] Table/,/^$/{/^\t\[/s/.* //p}' <<<"$headers" | sort)
    expected=$(printf '%s\n' "$@" | sort)
    if [ "$exported" != "$expected" ]; then
        echo "$file exports:"
        printf '  %s\n' $exported
        echo "instead of exactly:"
        printf '  %s\n' $expected
        failed=1
    fi
fi

[ "$failed" -eq 0 ] && echo "$file imports only Windows' own DLLs ($(echo $imports))${1:+ and exports exactly $*}"
exit $failed
