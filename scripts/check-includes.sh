#!/usr/bin/env bash
# Fails when a source file includes one from a layer above its own. Each folder of Source has a rank; a file may
# include its own folder and any folder of lower rank, never a folder of the same or a higher rank. It also fails
# when two top-level folders of Source include each other, so the folder names alone show the layers.
#
# The editor's folders are ranked among themselves in the same way: its look and its geometry at the bottom, then
# the pictures drawn from them and the feeds that read the processor, then the widgets that draw the feeds and the
# menus, then the editor that wires them all together and, beside it, the standalone program's own start.
#
# Usage: check-includes.sh [source folder], the project's Source folder when none is given.
set -euo pipefail
cd "${1:-$(dirname "$0")/../Source}"

rank() {
    case "$1" in
        foundation) echo 0 ;;
        parameters) echo 1 ;;
        engine/wavetable | engine/effects) echo 2 ;;
        engine/dsp) echo 3 ;;
        engine/synth) echo 4 ;;
        presets | core/settings | core/audio) echo 5 ;;
        core/midilearn) echo 6 ;;
        core/processor) echo 7 ;;
        gui/look | gui/layout) echo 8 ;;
        gui/art | gui/feeds) echo 9 ;;
        gui/widgets | gui/menus) echo 10 ;;
        gui | gui/standalone) echo 11 ;;
        *) echo "unknown" ;;
    esac
}

folder_of() {
    dirname "$1"
}

status=0
declare -A top_edges=()
while IFS= read -r file; do
    from=$(folder_of "$file")
    from_rank=$(rank "$from")
    if [ "$from_rank" = unknown ]; then
        echo "$file: folder $from has no rank in scripts/check-includes.sh"
        status=1
        continue
    fi
    while IFS= read -r target; do
        to=$(folder_of "$target")
        [ "${from%%/*}" != "${target%%/*}" ] && top_edges["${from%%/*} ${target%%/*}"]=1
        [ "$to" = "$from" ] && continue
        to_rank=$(rank "$to")
        if [ "$to_rank" = unknown ] || [ "$to_rank" -ge "$from_rank" ]; then
            echo "$file includes $target: $from (rank $from_rank) may not include $to (rank $to_rank)"
            status=1
        fi
    done < <(sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([^"]*\)".*/\1/p' "$file")
done < <(find . -name '*.h' -o -name '*.cpp' | sed 's#^\./##' | sort)

for edge in "${!top_edges[@]}"; do
    read -r a b <<<"$edge"
    if [ -n "${top_edges["$b $a"]:-}" ] && [[ "$a" < "$b" ]]; then
        echo "the top-level folders $a and $b include each other"
        status=1
    fi
done

[ $status -eq 0 ] && echo "includes point down"
exit $status
