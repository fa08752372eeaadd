#!/usr/bin/env bash
# Longer fuzzing by hand: the same build, seeds, limits and checks as scripts/run-fuzzers.sh, by default ten minutes
# per target, continuing from the corpus earlier runs grew in the build folder.
#
# Usage: scripts/fuzz-long.sh [build-dir] [seconds-per-target] [target...]   (defaults: build-fuzz, 600, all)
# The environment variables of scripts/run-fuzzers.sh apply, e.g. QORV_FUZZ_PARALLEL=5 to run every target at once.
set -euo pipefail
here="$(dirname "$0")"
build_dir=${1:-build-fuzz}
seconds=${2:-600}
exec bash "$here/run-fuzzers.sh" "$build_dir" "$seconds" "${@:3}"
