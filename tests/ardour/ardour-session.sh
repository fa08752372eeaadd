#!/usr/bin/env bash
# QORV in Debian's Ardour, run headless through its Lua session tool (ardour7-lua) with the dummy audio backend:
#   ardour-session.sh <scenario> <QORV.vst3 bundle> <qorv_ardour_expect>
# Every visit to a session (session.lua) runs under a time-out: a call into Ardour that never returns fails the
# scenario, naming the call, and the stacks of the hung process are printed when gdb is there to take them.
set -euo pipefail

scenario="$1"
bundle="$2"
expect="$3"
here="$(cd "$(dirname "$0")" && pwd)"

# Generous for a loaded machine: a visit takes a few seconds; one that hangs never ends.
step_seconds=40

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# Debian's ardour package is in scripts/install-deps.sh, which scripts/test.sh runs first.
command -v ardour7-lua >/dev/null || fail "ardour7-lua is missing: scripts/install-deps.sh installs Debian's ardour"
scanner=/usr/lib/ardour7/ardour-vst3-scanner
[ -x "$scanner" ] || fail "$scanner is missing: scripts/install-deps.sh installs Debian's ardour"
[ -d "$bundle" ] || fail "no VST3 bundle at $bundle"

# A home and XDG folders of its own: Ardour's configuration, plug-in cache, user presets and QORV's settings.
work="$(mktemp -d "${TMPDIR:-/tmp}/qorv-ardour-XXXXXX")"
trap 'rm -rf "$work"' EXIT
export HOME="$work/home"
export XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" XDG_CACHE_HOME="$work/cache"
unset XDG_DOCUMENTS_DIR VST3_PATH
mkdir -p "$HOME/.vst3" "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$XDG_CACHE_HOME"
session="$work/session"
lists="$work/lists"
mkdir -p "$lists"

# Ardour finds VST3 bundles in ~/.vst3, and its session tool only offers what its scanner recorded. It trusts the
# record only when it is newer than the bundle, so the copy is dated back before the scan.
cp -a "$bundle" "$HOME/.vst3/QORV.vst3"
find "$HOME/.vst3/QORV.vst3" -exec touch -h -d '-1 hour' {} +
LD_LIBRARY_PATH=/usr/lib/ardour7 timeout 60 "$scanner" -q "$HOME/.vst3/QORV.vst3" >"$work/scan.log" 2>&1 ||
    { cat "$work/scan.log"; fail "Ardour's VST3 scanner failed on the bundle"; }
ls "$XDG_CACHE_HOME"/ardour7/vst/*.v3i >/dev/null 2>&1 ||
    { cat "$work/scan.log"; fail "Ardour's VST3 scanner recorded nothing for the bundle"; }

# The values QORV itself holds for a program or a set of values off every default.
list() {
    local name="$1"
    shift
    "$expect" "$@" >"$lists/$name" || fail "qorv_ardour_expect $* failed"
    echo "$lists/$name"
}

# A list with one value replaced.
with_value() {
    local source="$1" name="$2" value="$3" target="$4"
    awk -F'\t' -v OFS='\t' -v n="$name" -v v="$value" '
        NR == 1 && /^#/ { print $0 ", " n " at " v; next }
        $1 == n { $2 = v; found = 1 } { print }
        END { exit found ? 0 : 1 }' "$source" >"$lists/$target" || fail "no parameter '$name' in $source"
    echo "$lists/$target"
}

# Prints the stacks of a hung process when gdb is installed and may attach: in full for the threads that run
# plug-in or VST3 code, by name for Ardour's idle workers.
print_stacks() {
    local pid="$1"
    command -v gdb >/dev/null || return 0
    echo "--- stacks of the hung ardour7-lua (pid $pid) ---"
    local stacks
    stacks="$(timeout 60 gdb -p "$pid" -batch -nx -ex "set pagination off" -ex "thread apply all bt" 2>/dev/null |
        awk '/^Thread / { flush(); head = $0; body = ""; relevant = 0; next }
             /^#/ { body = body "\n" $0; if ($0 ~ /QORV|VST3|Steinberg|juce/) relevant = 1 }
             function flush() { if (head == "") return; if (relevant) print head body; else idle = idle "\n  " head }
             END { flush(); if (idle != "") print "other threads, idle in Ardour:" idle }')" || true
    echo "${stacks:-(gdb could not attach)}"
}

# One visit to the session: session.lua with its actions, bounded by the time-out.
visit() {
    local label="$1"
    shift
    local log="$work/visit.log"
    echo "=== $scenario: $label"
    ardour7-lua "$here/session.lua" "$here" "$session" "$@" >"$log" 2>&1 &
    local pid=$! waited=0
    while kill -0 "$pid" 2>/dev/null && [ "$waited" -lt "$step_seconds" ]; do
        sleep 1
        waited=$((waited + 1))
    done
    if kill -0 "$pid" 2>/dev/null; then
        cat "$log"
        print_stacks "$pid"
        kill -KILL "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
        fail "$label: Ardour hung; no return within $step_seconds s from the last call above ($(tail -n 1 "$log"))"
    fi
    local status=0
    wait "$pid" || status=$?
    cat "$log"
    [ "$status" -eq 0 ] || fail "$label: ardour7-lua ended with status $status"
    grep -qx "qorv-ardour-step-finished" "$log" || fail "$label: the session script did not run to its end"
}

# The plug-in state saved in a session file (or an Ardour preset file) holds the list's values and, when a program's
# list is given, names that program as QORV does.
check_state() {
    local file="$1" values="$2" program="${3:-}"
    local got="$work/state.txt"
    "$expect" state "$file" >"$got" || fail "no QORV state in $file"
    echo "QORV's own state in $(basename "$file"): $(head -n 1 "$got")"
    if [ -n "$program" ]; then
        local wanted
        wanted="$(head -n 1 "$program" | sed 's/^# program /# preset /')"
        [ "$(head -n 1 "$got")" = "$wanted" ] ||
            fail "the state in $(basename "$file") names '$(head -n 1 "$got")', not '$wanted'"
    fi
    awk -F'\t' -v tolerance=1e-6 '
        FNR == NR { if ($0 !~ /^#/) want[$1] = $2; next }
        /^#/ { next }
        { seen[$1] = 1; d = $2 - want[$1]; if (!($1 in want) || d > tolerance || d < -tolerance) {
              printf "  %-24s plug-in holds %s, expected %s\n", $1, $2, want[$1]; bad++ } }
        END { for (n in want) if (!(n in seen)) { printf "  %-24s missing\n", n; bad++ }; exit bad ? 1 : 0 }' \
        "$values" "$got" >"$work/diff.txt" ||
        { cat "$work/diff.txt"; fail "the plug-in state in $(basename "$file") differs from the expected values"; }
}

# The preset Ardour's preset box shows for QORV in a saved session: the factory program's number, and whether Ardour
# marks it as modified ("* NAME"), as recorded on the plug-in's node.
check_preset() {
    local file="$1" program="$2" modified="$3"
    local node
    node="$(grep -o '<vst3 [^>]*>' "$file")" || fail "no QORV plug-in node in $(basename "$file")"
    echo "Ardour's preset in $(basename "$file"): $node"
    local uri
    uri="$(printf 'VST3-P:[0-9A-F]*:%04d' "$program")"
    grep -q "last-preset-uri=\"$uri\"" <<<"$node" ||
        fail "Ardour does not show factory program $program as its preset in $(basename "$file")"
    grep -q "parameter-changed-since-last-preset=\"$modified\"" <<<"$node" ||
        fail "Ardour's mark of the preset as modified is not $modified in $(basename "$file")"
}

case "$scenario" in
    ReopensEveryParameterAsSaved)
        scrambled="$(list scrambled scrambled)"
        visit "create, set every parameter off its default, save" create set "$scrambled" settle save
        check_state "$session/qorv.ardour" "$scrambled"
        visit "reopen" open expect "$scrambled" snapshot reopened
        check_state "$session/reopened.ardour" "$scrambled"
        ;;
    FactoryProgramReadsBack)
        program5="$(list program5 program 5)"
        visit "pick program 5" create program 5 expect "$program5" settle save
        check_state "$session/qorv.ardour" "$program5" "$program5"
        # Picked and not edited: Ardour reads the program's values back after its call, and must not take them for
        # edits of the preset.
        check_preset "$session/qorv.ardour" 5 0
        ;;
    ProgramBurstEndsOnLast)
        program7="$(list program7 program 7)"
        visit "programs 3, 5 and 7 in quick succession" create program 3 program 5 program 7 expect "$program7" \
            settle save
        check_state "$session/qorv.ardour" "$program7" "$program7"
        check_preset "$session/qorv.ardour" 7 0
        ;;
    ProgramWithEditSurvivesReopen)
        program5="$(list program5 program 5)"
        edited="$(with_value "$program5" "Filter Cutoff" 0.5 program5-cutoff)"
        visit "pick program 5, set Filter Cutoff to 0.5, save" create program 5 expect "$program5" \
            edit "Filter Cutoff" 0.5 expect "$edited" settle save
        check_state "$session/qorv.ardour" "$edited" "$program5"
        # The edit made after the program stays marked: nothing of the program's own arrives after it.
        check_preset "$session/qorv.ardour" 5 1
        visit "reopen" open expect "$edited" snapshot reopened
        check_state "$session/reopened.ardour" "$edited" "$program5"
        ;;
    OwnUserPresetLoadsBack)
        scrambled="$(list scrambled scrambled)"
        defaults="$(list program0 program 0)"
        visit "save Ardour's own preset, change every parameter, load the preset back" create set "$scrambled" \
            settle save-preset mine set "$defaults" settle load-preset mine expect "$scrambled" settle save
        check_state "$HOME/.vst3/presets/OBRELL/QORV/mine.vstpreset" "$scrambled"
        check_state "$session/qorv.ardour" "$scrambled"
        ;;
    FollowsAutomation)
        defaults="$(list program0 program 0)"
        automated="$(with_value "$defaults" "Filter Cutoff" 0.9 automated)"
        visit "automate Filter Cutoff from 0.1 to 0.9, roll for a second" create \
            automate "Filter Cutoff" 0.1 0.9 roll 1 expect "$automated" save
        check_state "$session/qorv.ardour" "$automated"
        ;;
    *)
        fail "no scenario '$scenario'"
        ;;
esac
echo "PASS: $scenario"
