#!/usr/bin/env bash
# Checks what scripts/example decides to install and build, without doing
# it: on a machine with nothing but a shell it installs the compiler, CMake
# and make and nothing else (no browser, no test libraries), and on any
# machine it builds the program alone, with tests, tools and benchmarks off.
#   tests/scripts/example_test.sh path/to/scripts/example
set -euo pipefail
example=$1
source "$(dirname "$0")/dry_run_checks.sh"
make_bare_path example-test

check_build_lines() {  # $1: the dry run's output
  [ "$(grep -c '^build: ' <<<"$1")" -eq 1 ] || fail "not one build command: $1"
  check_configure "$1" -DSMPROC_BUILD_TESTS=OFF -DSMPROC_BUILD_TOOLS=OFF \
    -DSMPROC_BUILD_BENCHMARKS=OFF -DSMPROC_BUILD_FUZZERS=OFF
  check_targets "$1" smproc
  grep -q -- '^build: .*/build/example ' <<<"$1" || fail "build not in build/example: $1"
}

out=$(env -i PATH="$bare" SMPROC_EXAMPLE_DRY_RUN=1 bash "$example") ||
  fail "dry run on a bare machine ended with status $?"
[ "$(grep '^install: ' <<<"$out")" = "install: cmake g++ make" ] ||
  fail "bare machine: expected to install exactly cmake g++ make, got: $out"
if grep -qE 'chromium|libgtest|libbenchmark|apt-get' <<<"$out"; then
  fail "bare machine: asks for more than the build tools: $out"
fi
check_build_lines "$out"

# With the build tools present (this machine built the tests), nothing at all
# is installed.
out=$(SMPROC_EXAMPLE_DRY_RUN=1 bash "$example") || fail "dry run ended with status $?"
if grep -q '^install: ' <<<"$out"; then
  fail "tools present: still installs: $out"
fi
check_build_lines "$out"

finish "scripts/example: installs and builds only the program"
