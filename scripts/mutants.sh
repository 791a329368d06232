#!/usr/bin/env bash
# Seeded faults, to show that the engine and runner tests catch them. Each fault of the list
# below is applied, one at a time, to a scratch copy of the sources (the working tree as it is,
# uncommitted changes included); the engine and runner tests are built there and run, and the
# fault is printed with the first test that failed, or "survived". Every fault must be caught on
# every run. A tool for developers after a change to the engine or its tests, not part of CI: it
# takes some minutes.
#
# Usage: scripts/mutants.sh [-r RUNS] [-k] [FAULT...]
#   -r RUNS  run the tests RUNS times per fault (default 1); a fault counts as caught only when
#            every run fails
#   -k       keep the scratch copy (build-mutants/ beside the sources)
#   FAULT    only these faults (names as listed by the script)
# The scratch copy lives in build-mutants/ and is configured as scripts/build.sh configures build/
# (VARNOK_WERROR from the environment), so that a compiler cache (ccache, through
# CMAKE_CXX_COMPILER_LAUNCHER in the environment) finds the objects of the usual build. The faults
# are written so that they build without warnings.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
runs=1
keep=0
while getopts "r:k" option; do
  case $option in
    r) runs=$OPTARG ;;
    k) keep=1 ;;
    *) sed -n '2,19p' "$0"; exit 2 ;;
  esac
done
shift $((OPTIND - 1))

# The faults: name, files (separated by spaces), sed script. The script runs on each file; it
# must change at least one (else the list has fallen out of step with the code and the script
# stops).
faults=(
  "drain-generation-check-removed|engine/connection_state.cpp|s/if (generation != drainGeneration_.load()) return;/if (false \&\& generation != drainGeneration_.load()) return;/"
  "armed-after-the-write|engine/command_exchange.cpp|/if (timeoutMs != kSendWithoutWaiting) Arm(expectedText);/d; /^    port.reset();/a\\    if (timeoutMs != kSendWithoutWaiting) Arm(expectedText);"
  "line-assembler-not-reset-on-drain|engine/received_lines.cpp|s/^    assembler_.Reset();$//"
  "received-mask-off|engine/received_lines.cpp|s/mask_.Mask(masked_.data(), masked_.size());//"
  "echo-decides-the-verdict|engine/received_lines.cpp|s/assembler_.BlankTail(echo_.size());//"
  "escape-guard-removed|engine/command_exchange.cpp|s/framed == kEscapeSequence \&\& !KeepEscapeGuard/false \&\& !KeepEscapeGuard/"
  "reopen-takes-any-registration|platform/posix/port_path.cpp|s/if (VirtualPortIdentity(port) != identity.key) continue;/(void)port;/"
  "failure-texts-not-checked|engine/response_reader.cpp|s/if (line.find(failure) != std::string_view::npos) return ResponseStatus::Failed;/(void)failure;/"
  "later-line-overrides-the-verdict|engine/connection_state.cpp|s/if (responseStatus_.load() != ResponseStatus::Waiting) break;/if (responseStatus_.load() == ResponseStatus::Failed) break;/"
  "only-the-escape-sequence-without-cr|engine/command_exchange.cpp|s/bool StartsWithPlus(std::string_view text) { return !text.empty() \&\& text.front() == '+'; }/bool StartsWithPlus(std::string_view text) { return text == kEscapeSequence; }/"
  "no-drain-before-a-command|engine/connection_state.cpp|s/if (port) port->DiscardInput();/(void)port;/"
  "verdict-from-a-line-read-before-the-drain|engine/response_reader.cpp|s/ClassifyReceivedLines(lines, read.generation)/ClassifyReceivedLines(lines, read.generation * 0 + drainGeneration_.load())/"
)

scratch=$root/build-mutants
rm -rf "$scratch"
mkdir -p "$scratch/src"
[ "$keep" = 1 ] || trap 'rm -rf "$scratch"' EXIT
(cd "$root" && git ls-files -z --cached --others --exclude-standard | tar --null -T - -cf -) | tar -C "$scratch/src" -xf -
src=$scratch/src
build=$src/build
tests=(engine_tests runner_tests)

echo "building the tests in $src ..."
cmake -S "$src" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo ${VARNOK_WERROR:+"-DVARNOK_WERROR=$VARNOK_WERROR"} \
  >"$scratch/configure.log" 2>&1 ||
  { cat "$scratch/configure.log"; exit 2; }

build_tests() { cmake --build "$build" --target "${tests[@]}" -j 2 >"$scratch/build.log" 2>&1; }

# Runs the tests once; prints the first test that failed, nothing when all passed.
first_failure() {
  local program out
  for program in "${tests[@]}"; do
    out=$(cd "$build" && "bin/$program" --gtest_brief=1 --gtest_fail_fast 2>&1) && continue
    grep -m1 -oE '^\[  FAILED  \] [A-Za-z0-9_/.]+' <<<"$out" | sed 's/^\[  FAILED  \] //' | grep . ||
      echo "$program (ended without a test result)"
    return
  done
}

build_tests || { echo "the unchanged sources do not build:"; tail -30 "$scratch/build.log"; exit 2; }
failed=$(first_failure)
if [ -n "$failed" ]; then
  echo "the tests fail without any fault ($failed): fix that first"
  exit 2
fi

survivors=0
for entry in "${faults[@]}"; do
  IFS='|' read -r name files script <<<"$entry"
  if [ $# -gt 0 ] && ! printf '%s\n' "$@" | grep -qx "$name"; then continue; fi
  changed=0
  for file in $files; do
    [ -f "$src/$file" ] || continue
    cp "$src/$file" "$scratch/pristine.${file//\//_}"
    sed -i -e "$script" "$src/$file"
    cmp -s "$src/$file" "$scratch/pristine.${file//\//_}" || changed=1
  done
  if [ "$changed" = 0 ]; then
    echo "NOT APPLIED  $name: $files no longer hold the code the fault changes; update this list"
    exit 2
  fi
  if ! build_tests; then
    printf '%-12s %s\n' "NO BUILD" "$name (see $scratch/build.log)"
    survivors=$((survivors + 1))
  else
    caught=0
    catcher=""
    for _ in $(seq "$runs"); do
      failed=$(first_failure)
      if [ -n "$failed" ]; then
        caught=$((caught + 1))
        catcher=${catcher:-$failed}
      fi
    done
    if [ "$caught" = "$runs" ]; then
      printf '%-12s %-44s %s\n' "caught" "$name" "$catcher"
    elif [ "$caught" = 0 ]; then
      printf '%-12s %s\n' "survived" "$name"
      survivors=$((survivors + 1))
    else
      printf '%-12s %-44s %s\n' "caught $caught/$runs" "$name" "$catcher (not every run: survived)"
      survivors=$((survivors + 1))
    fi
  fi
  for file in $files; do
    [ -f "$scratch/pristine.${file//\//_}" ] || continue
    cp "$scratch/pristine.${file//\//_}" "$src/$file"
    rm "$scratch/pristine.${file//\//_}"
    touch "$src/$file"
  done
done
[ "$survivors" = 0 ] && echo "every fault was caught" || echo "$survivors fault(s) survived"
[ "$survivors" = 0 ]
