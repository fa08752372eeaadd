#!/usr/bin/env bash
# Installs QORV into a temporary prefix and starts the installed standalone on a virtual display as if the build
# folder were gone: its pictures must come from <prefix>/share/qorv and be drawn.
# Arguments: the cmake program, the build folder, the assets folder compiled into the program.
set -u
cmake="$1"
build="$2"
build_assets="$3"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix="$work/prefix"
# What the program and the libraries in it leave in the temporary folder goes with the test's own folder: the sound
# libraries make a runtime folder there when the session names none.
export TMPDIR="$work/tmp"
mkdir "$TMPDIR"

fail() {
    echo "$*"
    echo "0 passed, 1 failed"
    exit 1
}

"$cmake" --install "$build" --prefix "$prefix" >"$work/install.log" 2>&1 ||
    { cat "$work/install.log"; fail "cmake --install failed"; }
for path in bin/QORV share/qorv/background_main.png share/qorv/pictures.xml share/qorv/FactoryPresets \
    lib/vst3/QORV.vst3/Contents/x86_64-linux/QORV.so lib/vst3/QORV.vst3/Contents/Resources/background_main.png \
    lib/vst3/QORV.vst3/Contents/Resources/pictures.xml; do
    [ -e "$prefix/$path" ] || fail "$path is not installed"
done
[ -x "$prefix/bin/QORV" ] || fail "bin/QORV is not executable"

# The build folder's assets stay where they are, since other tests read them meanwhile. Instead the installed program
# forgets them: the assets path compiled into it is overwritten with one of the same length that does not exist. The
# end of the text stays, in case the linker let a shorter string share it.
[ "${#build_assets}" -ge 3 ] || fail "assets path too short to hide: $build_assets"
count() { OLD="$1" perl -0777 -ne 'my $n = () = /\Q$ENV{OLD}\E\0/g; print $n' "$prefix/bin/QORV"; }
[ "$(count "$build_assets")" = 1 ] || fail "the compiled-in assets path $build_assets is not in bin/QORV exactly once"
keep=$((${#build_assets} > 8 ? 7 : 2))
gone="/$(printf 'Q%.0s' $(seq 2 "$keep"))${build_assets:$keep}"
[ -e "$gone" ] && fail "$gone exists"
OLD="$build_assets" NEW="$gone" perl -0777 -pi -e 's/\Q$ENV{OLD}\E(?=\0)/$ENV{NEW}/g' "$prefix/bin/QORV"
if [ "$(count "$build_assets")" != 0 ] || [ "$(count "$gone")" != 1 ]; then
    fail "could not hide the build's assets path"
fi

# Drawn means what tests/support/picture-drawn.pl says: the main background's commonest colours show on the screen.
stream -map rgb -storage-type char "$prefix/share/qorv/background_main.png" "$work/picture.rgb" ||
    fail "cannot read the installed background picture"
cp "$(dirname "$0")/support/picture-drawn.pl" "$work/drawn.pl" || fail "cannot copy picture-drawn.pl"

home="$work/home"
mkdir -p "$home"
unset XDG_CONFIG_HOME # the settings file goes under it; keep it in the fresh home

# Starts the installed standalone until the main background is drawn and its log holds the given text (none: any).
run_until_drawn() {
    HOME="$home" xvfb-run -a -s "-screen 0 1600x1000x24" bash -c '
        app="$1"; work="$2"; expected="$3"
        "$app" >"$work/app.log" 2>&1 & pid=$!
        drawn() {
            import -window root -depth 8 "rgb:$work/screen.rgb" 2>/dev/null &&
                perl "$work/drawn.pl" "$work/picture.rgb" "$work/screen.rgb"
        }
        deadline=$((SECONDS + 60))
        while [ "$SECONDS" -lt "$deadline" ]; do
            kill -0 "$pid" 2>/dev/null || { cat "$work/app.log"; echo "the installed standalone exited"; exit 1; }
            if drawn && grep -qF -- "$expected" "$work/app.log"; then
                kill "$pid"; wait "$pid" 2>/dev/null
                exit 0
            fi
            sleep 1
        done
        kill "$pid"; wait "$pid" 2>/dev/null
        cat "$work/app.log"
        echo "the installed standalone did not draw its pictures (log: \"$expected\") within 60 s"
        exit 1
    ' _ "$prefix/bin/QORV" "$work" "$1"
}

run_until_drawn "" || fail "pictures not drawn"

# A damaged picture file (here one byte of the effects page's background flipped) once crashed the process inside the
# PNG reader as the window opened. Now the window opens without that picture, draws the rest and names it in the log.
fx="$prefix/share/qorv/background_fx.png"
perl -0777 -pi -e 'substr($_, length($_) / 2, 1) ^= "\x10"' "$fx" || fail "cannot damage $fx"
run_until_drawn "background_fx.png is damaged" || fail "a damaged picture was not left out and named"
echo "2 passed, 0 failed"
