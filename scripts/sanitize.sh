#!/usr/bin/env bash
# Builds the test suite under AddressSanitizer + UndefinedBehaviorSanitizer and under ThreadSanitizer and runs it.
# Any report stops the run (halt_on_error) and fails the script. The AddressSanitizer build also has JUCE's
# assertions and leak detector on (CMake option QORV_SANITIZE): an assertion or a leak report in the output of any
# test, also of one that passed, fails the script.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs="$(nproc)"

# The tests that start or read the built plug-in or app, or start an X server of their own, run in the normal build
# only: the X library, loaded and unloaded by the framework, leaves its allocations to a module the leak checker can
# no longer name.
exclude='Vst3Host|Vst3Bundle|Standalone|SystemWindows'

# Lists every line of JUCE's assertions ("JUCE Assertion failure in file:line") and leak reports ("*** Leaked objects
# detected: ...") in a CTest log, each after the name of its test; fails when there is one. CTest keeps every test's
# whole output in the log, passed or not, and the leak detector writes its report at the end, after the test result.
juce_reports() {
    awk '/^[0-9]+\/[0-9]+ Test: / { test = $3 }
         !/^Command: / && /JUCE Assertion failure|\*\*\* Leaked objects detected/ { print test ": " $0; found = 1 }
         END { exit found ? 1 : 0 }' "$1"
}

cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQORV_SANITIZE=ON -DQORV_BUILD_BENCH=OFF
cmake --build build-asan -j"$jobs" --target qorv_tests
log=build-asan/Testing/Temporary/LastTest.log
rm -f "$log"
ASAN_OPTIONS=halt_on_error=1:abort_on_error=1:detect_leaks=1:strict_string_checks=1 \
UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
    ctest --test-dir build-asan --output-on-failure --no-tests=error -j"$jobs" -E "$exclude"
if ! juce_reports "$log"; then
    echo "sanitize.sh: JUCE reported the assertions or leaks above (full output of each test: $log)" >&2
    exit 1
fi

cmake -S . -B build-tsan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQORV_TSAN=ON -DQORV_BUILD_BENCH=OFF
cmake --build build-tsan -j"$jobs" --target qorv_tests
TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1:suppressions=$(pwd)/tests/tsan.supp" \
    ctest --test-dir build-tsan --output-on-failure --no-tests=error -j"$jobs" -E "$exclude"
