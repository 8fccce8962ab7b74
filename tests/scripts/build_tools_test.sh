#!/usr/bin/env bash
# Checks what scripts/build-tools decides to install and build, without
# doing it: never the test or benchmark libraries, strace or a browser, and
# the five programs' target alone with tests, benchmarks and fuzz targets off.
#   tests/scripts/build_tools_test.sh path/to/scripts/build-tools
set -euo pipefail
script=$1
source "$(dirname "$0")/dry_run_checks.sh"
make_bare_path build-tools-test

check_build_lines() {  # $1: the dry run's output
  check_configure "$1" -DSMPROC_BUILD_TESTS=OFF -DSMPROC_BUILD_TOOLS=ON \
    -DSMPROC_BUILD_BENCHMARKS=OFF -DSMPROC_BUILD_FUZZERS=OFF -G Ninja
  check_targets "$1" smproc_programs
}

# A fresh build folder is made with Ninja.
out=$(env -i PATH="$bare" SMPROC_BUILD_TOOLS_DRY_RUN=1 bash "$script" "$bare/new") ||
  fail "dry run on a bare machine ended with status $?"
grep -q '^install: cmake g++ ninja-build\( \|$\)' <<<"$out" ||
  fail "bare machine: expected to install cmake g++ ninja-build first, got: $out"
if grep -qE 'chromium|libgtest|libbenchmark|strace' <<<"$out"; then
  fail "bare machine: asks for what only the tests need: $out"
fi
check_build_lines "$out"

out=$(SMPROC_BUILD_TOOLS_DRY_RUN=1 bash "$script" "$bare/new") || fail "dry run ended with status $?"
if grep -q '^install: ' <<<"$out"; then
  fail "everything present: still installs: $out"
fi
check_build_lines "$out"

# A build folder made before keeps its generator (CMake refuses another).
mkdir "$bare/old" && touch "$bare/old/CMakeCache.txt"
out=$(SMPROC_BUILD_TOOLS_DRY_RUN=1 bash "$script" "$bare/old") || fail "dry run ended with status $?"
if grep -q '^configure: .* -G ' <<<"$out"; then
  fail "an existing build folder is given another generator: $out"
fi

finish "scripts/build-tools: installs and builds only the tools"
