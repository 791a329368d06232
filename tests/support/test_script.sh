# What the test scripts share, sourced at their head: how a test fails, and the checks of what it
# needs before it begins.

# Ends the test as failed, with the reason on standard error.
fail() {
  echo "FAILED: $*" >&2
  exit 1
}

# skip_without_tools HOW TOOL...: the test needs these tools. When one is missing it is skipped
# (exit 77), unless VARNOK_TESTS_SKIP_NOTHING is set (scripts/test.sh, and so CI, which installed
# them): there a missing tool fails it. HOW is the command that installs them.
skip_without_tools() {
  local how=$1 tool
  shift
  for tool in "$@"; do
    command -v "$tool" >/dev/null && continue
    echo "SKIPPED: $tool is not installed ($how installs it)"
    [ -n "${VARNOK_TESTS_SKIP_NOTHING:-}" ] && fail "$tool is missing where every test must run"
    exit 77
  done
}

# need_linux_programs PROGRAM...: a test of the Windows build that talks to Linux programs of the
# same sources fails at once when they have not been built.
need_linux_programs() {
  local program
  for program in "$@"; do
    [ -x "$program" ] || fail "missing $program: build the Linux programs first (cmake --build --preset default)"
  done
}
