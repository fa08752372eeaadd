#!/usr/bin/env bash
# The plug-in's FFT runs on FFTW linked into the plug-in, not on JUCE's own, much slower one: the entry points
# juce_dsp's FFTW engine calls are defined in the plug-in's library (the linker takes an archive's members only when
# something calls them), and none of FFTW's symbols is exported, so a host's own FFTW never meets ours.
set -euo pipefail
library="$1"
command -v nm >/dev/null || { echo "nm is missing: install binutils (scripts/install-deps.sh)"; exit 1; }

defined=$(nm --defined-only "$library")
failed=0
for symbol in fftwf_plan_dft_1d fftwf_plan_dft_r2c_1d fftwf_plan_dft_c2r_1d fftwf_destroy_plan \
    fftwf_execute_dft fftwf_execute_dft_r2c fftwf_execute_dft_c2r; do
    if ! grep -qE " [Tt] $symbol\$" <<<"$defined"; then
        echo "$symbol is not defined in $library"
        failed=1
    fi
done

exported=$(nm -D --defined-only "$library" | grep -E ' fftwf?_' || true)
if [ -n "$exported" ]; then
    echo "$library exports FFTW's symbols:"
    echo "$exported" | head
    failed=1
fi

[ "$failed" -eq 0 ] && echo "the FFT is FFTW's, linked in and hidden"
exit $failed
