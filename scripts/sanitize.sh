#!/usr/bin/env bash
# Builds the test suite under AddressSanitizer + UndefinedBehaviorSanitizer and under ThreadSanitizer and runs it.
# Any report stops the run (halt_on_error) and fails the script.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs="$(nproc)"

# The tests that start the built plug-in or app run in the normal build only.
exclude='Vst3Host|Standalone'

cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQORV_SANITIZE=ON -DQORV_BUILD_BENCH=OFF
cmake --build build-asan -j"$jobs" --target qorv_tests
ASAN_OPTIONS=halt_on_error=1:abort_on_error=1:detect_leaks=1:strict_string_checks=1 \
UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
    ctest --test-dir build-asan --output-on-failure -j"$jobs" -E "$exclude"

cmake -S . -B build-tsan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQORV_TSAN=ON -DQORV_BUILD_BENCH=OFF
cmake --build build-tsan -j"$jobs" --target qorv_tests
TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1:suppressions=$(pwd)/tests/tsan.supp" \
    ctest --test-dir build-tsan --output-on-failure -j"$jobs" -E "$exclude"
