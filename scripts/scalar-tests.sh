#!/usr/bin/env bash
# Builds the test suite with the vector layer as plain C++ lanes (QORV_FORCE_SCALAR, no SSE in the DSP) and runs
# the engine and foundation tests, which hold every law's vector and scalar forms to the same results.
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir="${1:-build-scalar}"
jobs="${JOBS:-$(nproc)}"

cmake -S . -B "$build_dir" -DCMAKE_BUILD_TYPE=Release -DQORV_FORCE_SCALAR=ON -DQORV_BUILD_BENCH=OFF
cmake --build "$build_dir" -j"$jobs" --target qorv_tests
# Every suite of the engine's units and of the foundation (the vector layer's own among them), the master stage, and
# the voice and synthesiser suites that render whole patches. Through CTest, as every other build's tests, so its log
# tells CI which ran and whether each passed.
suites=(Simd FastTanh FastExp2 SinTwoPi PanLaw UnisonLayout UnisonDrift AnalogOscillator SubOscillator FilterPair
    VoiceFilter Wavetable WavetableOscillator WavetableBank WavetableLoader Lfo Envelope NoiseSource ModMatrix
    QorvVoice VoicePlayback QorvSynth MasterStage DriveUnit ChorusUnit DelayUnit ReverbUnit)
regex="^($(IFS='|' && echo "${suites[*]}"))\\.|/DriveUnitCurve\\."
ctest --test-dir "$build_dir" --output-on-failure --no-tests=error -j"$jobs" -R "$regex"
