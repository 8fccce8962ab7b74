#!/usr/bin/env bash
# Checks what scripts/example decides to install and build, without doing
# it: on a machine with nothing but a shell it installs the compiler, CMake
# and make and nothing else (no browser, no test libraries), and on any
# machine it builds the program alone, with tests, tools and benchmarks off.
#   tests/scripts/example_test.sh path/to/scripts/example
set -euo pipefail
example=$1
failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

# A PATH with only what the script itself runs before it builds: no
# compiler, no CMake, no make, no browser.
bare=$(mktemp -d "${TMPDIR:-/tmp}/example-test-XXXXXX")
trap 'rm -rf "$bare"' EXIT
for tool in bash dirname nproc id; do
  ln -s "$(command -v "$tool")" "$bare/$tool"
done

check_build_lines() {  # $1: the dry run's output
  local configure build
  configure=$(grep '^configure: ' <<<"$1" || true)
  build=$(grep '^build: ' <<<"$1" || true)
  [ "$(grep -c '^build: ' <<<"$1")" -eq 1 ] || fail "not one build command: $1"
  for option in -DSMPROC_BUILD_TESTS=OFF -DSMPROC_BUILD_TOOLS=OFF \
    -DSMPROC_BUILD_BENCHMARKS=OFF -DSMPROC_BUILD_FUZZERS=OFF; do
    grep -q -- " $option\( \|$\)" <<<"$configure" || fail "configure lacks $option: $configure"
  done
  grep -q -- ' --target smproc$' <<<"$build" || fail "build asks for more than the program: $build"
  grep -q -- '/build/example ' <<<"$build" || fail "build not in build/example: $build"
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

[ "$failures" -eq 0 ] && echo "scripts/example: installs and builds only the program"
exit $((failures > 0))
