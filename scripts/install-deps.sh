#!/usr/bin/env bash
# Installs the Debian 12 packages that QORV needs to build, test and run, and any further packages named as arguments
# (scripts/windows.sh names the Windows build's). Safe to run again.
set -euo pipefail

packages=(
    build-essential binutils cmake pkg-config ccache patch
    juce-modules-source
    libasound2-dev libjack-jackd2-dev
    libfreetype-dev libfontconfig1-dev libx11-dev libxext-dev libxinerama-dev libxrandr-dev libxcursor-dev libgl-dev
    zlib1g-dev libpng-dev libjpeg-dev libflac-dev libogg-dev libvorbis-dev
    libgtest-dev googletest libbenchmark-dev
    fonts-dejavu-core
    libxsimd-dev libfftw3-dev
    ardour
    clang libclang-rt-14-dev llvm
    xvfb xauth imagemagick xdotool openbox x11-utils
    "$@"
)

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if [ ${#missing[@]} -gt 0 ]; then
    sudo_cmd=""
    [ "$(id -u)" -ne 0 ] && sudo_cmd="sudo"
    $sudo_cmd apt-get update
    DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y --no-install-recommends "${missing[@]}"
fi
