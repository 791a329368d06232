#!/usr/bin/env bash
# Seeded faults, to show that the tests catch them. Each fault of the list below is applied, one at
# a time, to a scratch copy of the sources (the working tree as it is, uncommitted changes
# included); the test programs that cover the fault's code are built there and run, and the fault
# is printed with the first test that failed, or "survived". Every fault must be caught on every
# run. A tool for developers after a change to the engine, the runner, the settings or their tests,
# not part of CI: it takes some minutes.
#
# Usage: scripts/mutants.sh [-r RUNS] [-t SECONDS] [-k] [FAULT...]
#   -r RUNS     run the tests RUNS times per fault (default 1); a fault counts as caught only when
#               every run fails. The unchanged tests run as many times first, so that a test that
#               fails now and then shows before any fault is judged.
#   -t SECONDS  the time limit of one run of one test program (default 300). A fault that makes a
#               program hang (a lost wake-up) is caught by the limit: "caught-by-hang".
#   -k          keep the scratch copy (build-mutants/ beside the sources)
#   FAULT       only these faults (names as listed by the script)
# The scratch copy lives in build-mutants/ and is configured as scripts/build.sh configures build/
# (VARNOK_WERROR from the environment), so that a compiler cache (ccache, through
# CMAKE_CXX_COMPILER_LAUNCHER in the environment) finds the objects of the usual build. The faults
# are written so that they build without warnings.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
runs=1
limit=300
keep=0
while getopts "r:t:k" option; do
  case $option in
    r) runs=$OPTARG ;;
    t) limit=$OPTARG ;;
    k) keep=1 ;;
    *) sed -n '2,23p' "$0"; exit 2 ;;
  esac
done
shift $((OPTIND - 1))

# The test programs a fault is judged by, when its entry names none.
engine_programs="engine_tests runner_tests"

# The faults: name, files (separated by spaces), sed script, and optionally the test programs
# that cover the changed code (separated by spaces; default: $engine_programs), separated by "|"
# (so a script matches a "|" of the code with "."). The script runs on each file; it must change
# at least one (else the list has fallen out of step with the code and the script stops).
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
  # The settings: the rules every typed value passes, the settings file.
  "value-length-off-by-one|settings/input_rules.cpp|s/return value.text.size() > rule.maxLength ? rule.tooLongMessage : nullptr;/return value.text.size() > rule.maxLength + 1 ? rule.tooLongMessage : nullptr;/|settings_tests varnok_run_tests"
  "del-taken-for-a-printable-character|platform/text_bytes.h|s/{ return byte < 0x20 .. byte == 0x7F; }/{ return byte < 0x20; }/|settings_tests varnok_run_tests"
  "trim-takes-only-spaces|platform/text_bytes.h|s/kTypedBlanks = \" [^;]*;/kTypedBlanks = \" \";/|settings_tests varnok_run_tests"
  "settings-file-loses-the-sms-number|settings/settings_file.cpp|s/case Field::SmsPhone: return settings.smsPhone;/case Field::SmsPhone: return {};/|settings_tests"
  "settings-file-reads-no-network|settings/settings_file.cpp|s/case Field::Network: settings.network = ReadDecimal(value); break;/case Field::Network: (void)value; break;/|settings_tests"
  # varnok-run: its options, its reports.
  "option-range-off-by-one|runner/run_options.cpp|s/\(value < range.low ..\) value > range.high)/\1 value > range.high + 1)/|varnok_run_tests"
  "junit-report-drops-a-failed-item|runner/junit_report.cpp|s/for (const ItemResult\& item : port.items) AppendTestcase(port, item, xml);/for (const ItemResult\& item : port.items) if (item.outcome == RunOutcome::Completed) AppendTestcase(port, item, xml);/|varnok_run_tests"
  "summary-shows-a-failed-item-as-passed|runner/run_summary.cpp|s/^                            ResultWord(item.outcome),$/                            ResultWord(RunOutcome::Completed),/|varnok_run_tests"
)

scratch=$root/build-mutants
rm -rf "$scratch"
mkdir -p "$scratch/src"
[ "$keep" = 1 ] || trap 'rm -rf "$scratch"' EXIT
(cd "$root" && git ls-files -z --cached --others --exclude-standard | tar --null -T - -cf -) | tar -C "$scratch/src" -xf -
src=$scratch/src
build=$src/build

# The programs of an entry: its fourth field, or the engine's.
programs_of() {
  local name files script programs
  IFS='|' read -r name files script programs <<<"$1"
  echo "${programs:-$engine_programs}"
}

# Every program that some fault to be judged names, once each.
selected() {
  local name
  IFS='|' read -r name _ <<<"$1"
  [ ${#fault_names[@]} -eq 0 ] || printf '%s\n' "${fault_names[@]}" | grep -qx "$name"
}
fault_names=("$@")
all_programs=()
for entry in "${faults[@]}"; do
  selected "$entry" || continue
  for program in $(programs_of "$entry"); do
    printf '%s\n' "${all_programs[@]}" | grep -qx "$program" || all_programs+=("$program")
  done
done

echo "building the tests in $src ..."
cmake -S "$src" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo ${VARNOK_WERROR:+"-DVARNOK_WERROR=$VARNOK_WERROR"} \
  >"$scratch/configure.log" 2>&1 ||
  { cat "$scratch/configure.log"; exit 2; }

build_tests() { cmake --build "$build" --target "$@" -j 2 >"$scratch/build.log" 2>&1; }

# Runs the programs given once each, within the time limit; prints the first test that failed, or
# "HANG <program>" for a program the limit ended, nothing when all passed.
first_failure() {
  local program out status
  for program in "$@"; do
    status=0
    out=$(cd "$build" && timeout --kill-after=10 "$limit" "bin/$program" --gtest_brief=1 --gtest_fail_fast 2>&1) ||
      status=$?
    [ "$status" = 0 ] && continue
    if [ "$status" = 124 ] || [ "$status" = 137 ]; then
      echo "HANG $program (ended after ${limit} s)"
      return
    fi
    grep -m1 -oE '^\[  FAILED  \] [A-Za-z0-9_/.]+' <<<"$out" | sed 's/^\[  FAILED  \] //' | grep . ||
      echo "$program (ended without a test result)"
    return
  done
}

build_tests "${all_programs[@]}" || { echo "the unchanged sources do not build:"; tail -30 "$scratch/build.log"; exit 2; }
# The unchanged tests, as many times as each fault's: a test that fails without a fault would
# make every fault look caught.
for run in $(seq "$runs"); do
  failed=$(first_failure "${all_programs[@]}")
  if [ -n "$failed" ]; then
    echo "the tests fail without any fault, in run $run of $runs ($failed): fix that first"
    exit 2
  fi
done
echo "the unchanged tests passed $runs time(s): ${all_programs[*]}"

survivors=0
for entry in "${faults[@]}"; do
  IFS='|' read -r name files script _ <<<"$entry"
  selected "$entry" || continue
  read -ra programs <<<"$(programs_of "$entry")"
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
  if ! build_tests "${programs[@]}"; then
    printf '%-12s %s\n' "NO BUILD" "$name (see $scratch/build.log)"
    survivors=$((survivors + 1))
  else
    caught=0
    hangs=0
    catcher=""
    for _ in $(seq "$runs"); do
      failed=$(first_failure "${programs[@]}")
      if [ -n "$failed" ]; then
        caught=$((caught + 1))
        [[ "$failed" == HANG* ]] && hangs=$((hangs + 1))
        catcher=${catcher:-$failed}
      fi
    done
    if [ "$caught" = "$runs" ] && [ "$hangs" -gt 0 ]; then
      printf '%-15s %-44s %s\n' "caught-by-hang" "$name" "$catcher ($hangs of $runs runs hung)"
    elif [ "$caught" = "$runs" ]; then
      printf '%-15s %-44s %s\n' "caught" "$name" "$catcher"
    elif [ "$caught" = 0 ]; then
      printf '%-15s %s\n' "survived" "$name"
      survivors=$((survivors + 1))
    else
      printf '%-15s %-44s %s\n' "caught $caught/$runs" "$name" "$catcher (not every run: survived)"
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
