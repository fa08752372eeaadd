#!/usr/bin/env bash
# The Windows standalone under Wine on a virtual display, as a Windows user has it: its folder (QORV.exe with its
# Resources) elsewhere, and the build folder's assets out of its reach. It must draw its pictures from that Resources
# folder.
#
#   standalone-wine.sh copy <QORV.exe in the build folder> <assets folder compiled in> <wine-run.sh>
#       The program's folder in the build, copied elsewhere. Once drawn, it must turn to the effects page when FX is
#       clicked, and back to the main page on a second click. Under Wine no vertical blank ever comes, so this also
#       shows that the editor repaints without one.
#   standalone-wine.sh install <cmake> <build folder> <assets folder compiled in> <wine-run.sh>
#       The two folders `cmake --install` writes: the program's, whose QORV.exe must draw its main page, and the
#       plug-in's bundle, whose module and Resources (the same files as the build's assets) must lie where a host and
#       the plug-in look for them.
#
# QORV_SHOTS=<folder> keeps the screenshots there.
set -u
mode="$1"
shift
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() {
    echo "$*"
    echo "0 passed, 1 failed"
    exit 1
}

case "$mode" in
copy)
    exe="$1"
    build_assets="$2"
    wine_run="$3"
    resources="$(dirname "$exe")/Resources"
    for f in background_main.png background_fx.png pictures.xml FactoryPresets; do
        [ -e "$resources/$f" ] || fail "$resources/$f is missing: the program's folder lacks its Resources"
    done
    app_dir="$work/QORV"
    mkdir "$app_dir"
    if ! cp "$exe" "$app_dir/QORV.exe" || ! cp -r "$resources" "$app_dir/Resources"; then
        fail "cannot copy the program's folder"
    fi
    pages="main fx back"
    ;;
install)
    cmake="$1"
    build="$2"
    build_assets="$3"
    wine_run="$4"
    prefix="$work/prefix"
    "$cmake" --install "$build" --prefix "$prefix" >"$work/install.log" 2>&1 ||
        { cat "$work/install.log"; fail "cmake --install failed"; }
    # What was installed in the given folder, for a failure's message (the presets left out).
    installed() { (cd "$prefix" && find "$1" -name FactoryPresets -prune -o -print | sort); }
    bundle="$prefix/VST3/QORV.vst3/Contents"
    [ -f "$bundle/x86_64-win/QORV.vst3" ] ||
        { installed VST3; fail "VST3/QORV.vst3/Contents/x86_64-win/QORV.vst3 is not installed"; }
    diff -r "${build_assets#Z:}" "$bundle/Resources" >"$work/resources.diff" 2>&1 || {
        cat "$work/resources.diff"
        fail "VST3/QORV.vst3/Contents/Resources does not hold the build's pictures, their record and the presets"
    }
    app_dir="$prefix/QORV"
    [ -f "$app_dir/QORV.exe" ] || { installed QORV; fail "QORV/QORV.exe is not installed"; }
    # Whether the program finds its Resources beside it is for the program to show, by drawing from them.
    pages="main"
    ;;
*) fail "usage: standalone-wine.sh copy|install ..." ;;
esac

# The build folder's assets stay where they are, since other tests read them meanwhile. Instead the copy forgets them:
# the assets path compiled into it is overwritten with one of the same length that does not exist, keeping its drive.
case "$build_assets" in Z:/*) ;; *) fail "the compiled-in assets path is not on Wine's drive Z: $build_assets" ;; esac
[ "${#build_assets}" -ge 12 ] || fail "assets path too short to hide: $build_assets"
count() { OLD="$1" perl -0777 -ne 'my $n = () = /\Q$ENV{OLD}\E\0/g; print $n' "$app_dir/QORV.exe"; }
[ "$(count "$build_assets")" = 1 ] || fail "the compiled-in assets path $build_assets is not in QORV.exe exactly once"
gone="Z:/QQQQQQ${build_assets:9}"
[ -e "${gone#Z:}" ] && fail "${gone#Z:} exists"
OLD="$build_assets" NEW="$gone" perl -0777 -pi -e 's/\Q$ENV{OLD}\E(?=\0)/$ENV{NEW}/g' "$app_dir/QORV.exe"
if [ "$(count "$build_assets")" != 0 ] || [ "$(count "$gone")" != 1 ]; then
    fail "could not hide the build's assets path"
fi

# Drawn means what tests/support/picture-drawn.pl says: a page's background's commonest colours show in the editor's
# area of the screen. The pictures are the build's, whatever the program's folder holds.
for page in main fx; do
    stream -map rgb -storage-type char "${build_assets#Z:}/background_$page.png" "$work/picture_$page.rgb" ||
        fail "cannot read background_$page.png"
done
cp "$(dirname "$0")/support/picture-drawn.pl" "$work/drawn.pl" || fail "cannot copy picture-drawn.pl"

# A display number of its own (from 74 up, whichever is free first), at a size that holds the whole window.
xvfb-run -a -n 74 -s "-screen 0 1600x1200x24" bash -c '
    app="$1"; work="$2"; wine_run="$3"; pages="$4"
    # The window may open under the pointer; away from it, no widget lights up or shows a tooltip in the first shot.
    xdotool mousemove 0 0
    "$wine_run" "$app" >"$work/app.log" 2>&1 & run=$!
    stop() {
        # The program, not wine-run.sh: the script then removes its Wine prefix itself.
        kill $(pgrep -P "$run") 2>/dev/null; wait "$run" 2>/dev/null
    }
    give_up() { stop; cat "$work/app.log"; echo "$*"; exit 1; }

    deadline=$((SECONDS + 120))
    window=""
    while [ -z "$window" ]; do
        [ "$SECONDS" -lt "$deadline" ] || give_up "no QORV window within 120 s"
        kill -0 "$run" 2>/dev/null || give_up "the standalone exited"
        window=$(xdotool search --onlyvisible --name "^QORV\$" 2>/dev/null | head -n 1)
        sleep 1
    done
    eval "$(xdotool getwindowgeometry --shell "$window")"
    # The editor (1280 x 853) sits at the bottom of the window, inside its border; the title bar is above it.
    border=$(((WIDTH - 1280) / 2))
    left=$((X + border)); top=$((Y + HEIGHT - 853 - border))
    shoot() { # the editor area of the screen, as PNG and as raw RGB
        import -window root -crop "1280x853+$left+$top" +repage "$work/$1.png" 2>/dev/null &&
            stream -map rgb -storage-type char "$work/$1.png" "$work/$1.rgb" 2>/dev/null
    }
    differing() { compare -metric AE -fuzz 3% "$work/$1.png" "$work/$2.png" null: 2>&1; }
    # The pointer rests on an empty stretch of the bottom bar (between BEND and MASTER), where no widget lights up or
    # shows a tooltip, so each shot shows the page alone.
    rest() { xdotool mousemove $((left + 850)) $((top + 820)); }
    # The FX button, from the editor layout (x 1139, y 36, 50 x 24): its centre.
    click_fx() {
        xdotool mousemove $((left + 1164)) $((top + 48)) click 1
        rest
    }
    # Shoots until the condition holds; 60 s at most.
    shoot_until() {
        local name="$1"; shift
        local until=$((SECONDS + 60))
        while [ "$SECONDS" -lt "$until" ]; do
            kill -0 "$run" 2>/dev/null || give_up "the standalone exited"
            shoot "$name" && "$@" && return 0
            sleep 1
        done
        return 1
    }
    drawn() { perl "$work/drawn.pl" "$work/picture_$1.rgb" "$work/$2.rgb"; }
    main_drawn() { drawn main main; }
    fx_drawn() { drawn fx fx_page; }
    # Back means the main page drawn again as at first, but for live views (the lamps): under 1 % of its pixels.
    back_drawn() { drawn main back && [ "$(differing main back)" -lt $((1280 * 853 / 100)) ]; }

    rest
    shoot_until main main_drawn || give_up "the main page did not draw its pictures within 60 s"
    if [ "$pages" = main ]; then
        echo "the main page drew its pictures"
        stop
        exit 0
    fi
    click_fx
    shoot_until fx_page fx_drawn ||
        give_up "the effects page did not show within 60 s after FX was clicked ($(differing main fx_page) pixels changed)"
    click_fx
    shoot_until back back_drawn ||
        give_up "the main page did not come back within 60 s ($(differing main back) pixels differ from the first)"
    echo "main page to effects page: $(differing main fx_page) pixels changed; back: $(differing main back) differ"
    stop
    exit 0
' _ "$app_dir/QORV.exe" "$work" "$wine_run" "$pages" || {
    [ -n "${QORV_SHOTS:-}" ] && cp "$work"/*.png "$QORV_SHOTS"/ 2>/dev/null
    [ "$mode" = install ] && installed QORV
    fail "the standalone under Wine did not draw ($pages)"
}
[ -n "${QORV_SHOTS:-}" ] && cp "$work"/*.png "$QORV_SHOTS"/
echo "1 passed, 0 failed"
