#!/usr/bin/env bash
# Checks what scripts/build-tools decides to install and build, without
# doing it: never the test or benchmark libraries, strace or a browser, and
# the five programs alone with tests, benchmarks and fuzz targets off.
#   tests/scripts/build_tools_test.sh path/to/scripts/build-tools
set -euo pipefail
script=$1
failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

# A PATH with only what the script itself runs before it builds: no
# compiler, no CMake, no make.
bare=$(mktemp -d "${TMPDIR:-/tmp}/build-tools-test-XXXXXX")
trap 'rm -rf "$bare"' EXIT
for tool in bash dirname nproc id; do
  ln -s "$(command -v "$tool")" "$bare/$tool"
done

check_build_lines() {  # $1: the dry run's output
  local configure build
  configure=$(grep '^configure: ' <<<"$1" || true)
  build=$(grep '^build: ' <<<"$1" || true)
  for option in -DSMPROC_BUILD_TESTS=OFF -DSMPROC_BUILD_TOOLS=ON \
    -DSMPROC_BUILD_BENCHMARKS=OFF -DSMPROC_BUILD_FUZZERS=OFF; do
    grep -q -- " $option\( \|$\)" <<<"$configure" || fail "configure lacks $option: $configure"
  done
  grep -q -- ' --target smproc smconvert smplot smbatch smmetrics$' <<<"$build" ||
    fail "build asks for other targets than the five programs: $build"
}

out=$(env -i PATH="$bare" SMPROC_BUILD_TOOLS_DRY_RUN=1 bash "$script") ||
  fail "dry run on a bare machine ended with status $?"
grep -q '^install: cmake g++ make\( \|$\)' <<<"$out" ||
  fail "bare machine: expected to install cmake g++ make first, got: $out"
if grep -qE 'chromium|libgtest|libbenchmark|strace' <<<"$out"; then
  fail "bare machine: asks for what only the tests need: $out"
fi
check_build_lines "$out"

out=$(SMPROC_BUILD_TOOLS_DRY_RUN=1 bash "$script") || fail "dry run ended with status $?"
if grep -q '^install: ' <<<"$out"; then
  fail "everything present: still installs: $out"
fi
check_build_lines "$out"

[ "$failures" -eq 0 ] && echo "scripts/build-tools: installs and builds only the tools"
exit $((failures > 0))
