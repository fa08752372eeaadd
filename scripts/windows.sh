#!/usr/bin/env bash
# The Windows deliverables, cross-built here with Debian's MinGW-w64, and their tests under Wine.
#
#   bash scripts/windows.sh [build-dir]      (default build-windows)
#
# Installs what the Windows build needs from Debian's packages; cross-builds from Debian's source packages the
# libraries Debian ships only for Linux (libpng, libjpeg-turbo, FFTW, Google Benchmark) into a cache outside the
# checkout; builds the picture program for this machine (it runs while building); cross-builds QORV.vst3, QORV.exe,
# the unit tests, the VST3 host check and the benchmarks; and runs the Windows tests under Wine. Fails on any failure.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
build_dir="${1:-build-windows}"
case "$build_dir" in /*) ;; *) build_dir="$root/$build_dir" ;; esac
jobs=$(nproc)

triple=x86_64-w64-mingw32
cache="${QORV_WINDOWS_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/qorv-windows}"

# --- packages ------------------------------------------------------------------------------------------------------
bash scripts/install-deps.sh \
    g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 libz-mingw-w64-dev \
    wine wine64 dpkg-dev googletest

# --- libraries cross-built from Debian's source packages ---------------------------------------------------------
# The release's own versions (the "/bookworm" suite), so a second run gets the same sources. apt reads a source list
# and package lists of our own in the cache: the machine's apt sources and lists stay as they are.
sources=(libpng1.6 libjpeg-turbo fftw3 benchmark)
recipe_hash=$( { sed -n '/^# --- libraries/,/^# --- end of libraries/p' "$0"; ${triple}-gcc-posix --version | head -n 1; } \
               | sha256sum | cut -c1-16)
prefix="$cache/prefix-$recipe_hash"

apt_own=(-o Dir::Etc::SourceList="$cache/apt/sources.list" -o Dir::Etc::SourceParts=/dev/null
         -o Dir::State::Lists="$cache/apt/lists" -o Dir::Cache="$cache/apt/cache" -o APT::Sandbox::User=root)

build_libraries() {
    local work="$cache/work"
    rm -rf "$work" "$prefix.partial"
    mkdir -p "$work" "$cache/apt/lists/partial" "$cache/apt/cache/archives/partial" "$prefix.partial"
    local suite
    suite=$(. /etc/os-release && echo "$VERSION_CODENAME")
    printf 'deb-src http://deb.debian.org/debian %s main\n' "$suite" >"$cache/apt/sources.list"
    apt-get "${apt_own[@]}" update
    (cd "$work" && for s in "${sources[@]}"; do apt-get "${apt_own[@]}" source "$s/$suite"; done)

    local toolchain="$root/cmake/mingw-w64-x86_64.cmake"
    local cmake_cross=(-DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release
                       -DCMAKE_INSTALL_PREFIX="$prefix.partial" -DQORV_WINDOWS_PREFIX="$prefix.partial"
                       -DCMAKE_CROSSCOMPILING_EMULATOR= -DBUILD_SHARED_LIBS=OFF)

    # zlib is Debian's own MinGW build (libz-mingw-w64-dev).
    cmake -S "$work"/libpng1.6-*/ -B "$work/png-build" "${cmake_cross[@]}" \
        -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF \
        -DZLIB_LIBRARY=/usr/$triple/lib/libz.a -DZLIB_INCLUDE_DIR=/usr/$triple/include
    cmake --build "$work/png-build" -j"$jobs" --target install >/dev/null

    # The editor reads no JPEG of its own; the codec is there because JUCE's image reader asks for it.
    cmake -S "$work"/libjpeg-turbo-*/ -B "$work/jpeg-build" "${cmake_cross[@]}" \
        -DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_TURBOJPEG=OFF -DWITH_SIMD=OFF
    cmake --build "$work/jpeg-build" -j"$jobs" --target install >/dev/null
    # JUCE's reader includes the library's internal header too, as Debian's libjpeg62-turbo-dev installs it. It
    # includes the library inside a namespace of its own and takes "boolean" from there, which the Windows header
    # leaves out once windows.h has declared it globally: the same type, declared again inside that namespace.
    cp "$work"/libjpeg-turbo-*/jpegint.h "$prefix.partial/include/"
    sed -i 's|^#ifndef __RPCNDR_H__ .*|#if 1|' "$prefix.partial/include/jconfig.h"

    # Single precision, as the Linux build links it. SSE2 only: MinGW-w64's GCC does not keep the stack 32-byte
    # aligned, so AVX code that spills a vector to the stack may fault on Windows.
    (cd "$work"/fftw3-*/ && ./configure --host=$triple --prefix="$prefix.partial" --enable-float --enable-sse2 \
        --enable-static --disable-shared --disable-fortran --disable-doc --with-our-malloc \
        CC=$triple-gcc-posix CFLAGS=-O3 >/dev/null && make -j"$jobs" >/dev/null && make install >/dev/null)

    cmake -S "$work"/benchmark-*/ -B "$work/benchmark-build" "${cmake_cross[@]}" \
        -DBENCHMARK_ENABLE_TESTING=OFF -DBENCHMARK_ENABLE_GTEST_TESTS=OFF -DBENCHMARK_ENABLE_WERROR=OFF \
        -DBENCHMARK_ENABLE_LTO=OFF -DBENCHMARK_INSTALL_DOCS=OFF -DGIT_VERSION=0.0.0
    cmake --build "$work/benchmark-build" -j"$jobs" --target install >/dev/null

    rm -rf "$work"
    mv "$prefix.partial" "$prefix"
    # Libraries built by an earlier recipe are of no further use.
    find "$cache" -maxdepth 1 -name 'prefix-*' ! -path "$prefix" -exec rm -rf {} +
}
# --- end of libraries

if [ ! -d "$prefix" ]; then
    echo "windows: cross-building libpng, libjpeg-turbo, FFTW and Google Benchmark into $prefix"
    build_libraries
fi

# --- the picture program, for this machine ----------------------------------------------------------------------
# It runs while building and draws with the same code as the editor; the pictures of the Windows build are the same
# bytes as the Linux build's.
native_dir="$build_dir/native-tools"
cmake -S . -B "$native_dir" -DCMAKE_BUILD_TYPE=Release -DQORV_BUILD_TESTS=OFF -DQORV_BUILD_BENCH=OFF >/dev/null
cmake --build "$native_dir" -j"$jobs" --target qorv_picturegen

# --- the Windows build ---------------------------------------------------------------------------------------------
cmake -S . -B "$build_dir" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" \
    -DQORV_WINDOWS_PREFIX="$prefix" \
    -DJUCE_DIR="$(dirname "$(dpkg -L juce-modules-source | grep -m1 '/JUCEConfig.cmake$')")" \
    -DQORV_PICTUREGEN="$native_dir/tools/picturegen/qorv_picturegen"
cmake --build "$build_dir" -j"$jobs"

# --- its tests under Wine ---------------------------------------------------------------------------------------
# A build folder without tests fails rather than passing with nothing run.
ctest --test-dir "$build_dir" --output-on-failure --no-tests=error -j"$jobs"
