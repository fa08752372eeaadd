#!/usr/bin/env bash
# Runs the include check on small source trees of its own. A tree whose includes all point down passes; the same
# tree with one include added that points sideways (between two folders of one rank) or up, or with a file in a
# folder without a rank, fails, naming that file.
set -euo pipefail
check="$1"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Each entry is "file:included file ...".
clean=(
    "foundation/Maths.h:"
    "parameters/Ids.h:foundation/Maths.h"
    "engine/dsp/Filter.h:foundation/Maths.h"
    "engine/synth/Voice.h:engine/dsp/Filter.h parameters/Ids.h"
    "engine/synth/Voice.cpp:engine/synth/Voice.h"
    "gui/look/Colours.h:"
    "gui/menus/Menu.h:gui/look/Colours.h"
    "gui/widgets/Knob.h:gui/look/Colours.h engine/synth/Voice.h"
    "gui/PluginEditor.cpp:gui/widgets/Knob.h gui/menus/Menu.h"
)

write_tree() {
    local root="$1" entry file target
    shift
    for entry in "$@"; do
        file="$root/${entry%%:*}"
        mkdir -p "$(dirname "$file")"
        : >"$file"
        for target in ${entry#*:}; do
            echo "#include \"$target\"" >>"$file"
        done
    done
}

failed=0
report() {
    echo "$1"
    failed=$((failed + 1))
}

tree="$work/clean"
write_tree "$tree" "${clean[@]}"
output=$(bash "$check" "$tree" 2>&1) || report "the clean tree fails: $output"

# Each row: what it shows, and the one entry added to the clean tree.
rows=(
    "widgets include menus|gui/widgets/Slider.h:gui/menus/Menu.h"
    "menus include widgets|gui/menus/Popup.h:gui/widgets/Knob.h"
    "dsp includes synth|engine/dsp/Oscillator.h:engine/synth/Voice.h"
    "foundation includes parameters|foundation/Units.h:parameters/Ids.h"
    "a folder without a rank|gui/extras/Thing.h:gui/look/Colours.h"
)
for row in "${rows[@]}"; do
    name="${row%%|*}"
    entry="${row#*|}"
    tree="$work/$name"
    write_tree "$tree" "${clean[@]}" "$entry"
    if output=$(bash "$check" "$tree" 2>&1); then
        report "$name: passes the check"
    elif ! grep -q "^${entry%%:*}" <<<"$output"; then
        report "$name: fails without naming ${entry%%:*}: $output"
    fi
done

echo "$((${#rows[@]} + 1 - failed)) passed, $failed failed"
[ "$failed" -eq 0 ]
