# What the dry-run checks of the setup scripts share (sourced by
# example_test.sh and build_tools_test.sh): counting failures, a PATH with
# nothing but a shell, and the checks of the configure and build lines a
# dry run prints.
failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

# A PATH with only what the scripts run before they build: no compiler, no
# CMake, no make, no browser. Sets $bare; the folder goes at exit.
make_bare_path() {  # $1: a name for the folder
  bare=$(mktemp -d "${TMPDIR:-/tmp}/$1-XXXXXX")
  trap 'rm -rf "$bare"' EXIT
  for tool in bash dirname nproc id; do
    ln -s "$(command -v "$tool")" "$bare/$tool"
  done
}

# The configure line of dry run $1 holds every option after it.
check_configure() {  # $1: the dry run's output; $2...: the options
  local configure option
  configure=$(grep '^configure: ' <<<"$1" || true)
  for option in "${@:2}"; do
    grep -q -- " $option\( \|$\)" <<<"$configure" || fail "configure lacks $option: $configure"
  done
}

# The build line of dry run $1 ends with --target and the targets $2.
check_targets() {  # $1: the dry run's output; $2: the targets
  local build
  build=$(grep '^build: ' <<<"$1" || true)
  grep -q -- " --target $2\$" <<<"$build" || fail "build asks for other targets than $2: $build"
}

# Ends the check: the message when nothing failed, status 1 when anything did.
finish() {  # $1: what passed
  [ "$failures" -eq 0 ] && echo "$1"
  exit $((failures > 0))
}
