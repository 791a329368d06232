#!/usr/bin/env bash
# The examples of the README and the docs, run as written. Every line of a document's sh blocks is
# either an example, run here in the document's order, or one of the few build and install
# commands named below (other tests and scripts/test.sh run those); any other line fails the test,
# so that a new example cannot go unrun. Examples are the commands that start the build's programs
# (build/bin/varnok-run, build/bin/varnok-sim), write a file for them (printf) or read what they
# wrote (jq). Each document runs in a folder of its own where build/bin is this build's bin folder,
# with a private port folder, so that the simulated modules it starts are the only ports; they are
# stopped at the document's end. A command that ends in "&" (a simulated module) must register its
# own port (one no earlier example holds) and keep running; every other command must exit 0.
#   readme_examples_test.sh SOURCE_DIR BUILD_DIR
set -euo pipefail
source_dir="$1"
build="$2"
source "$(dirname "${BASH_SOURCE[0]}")/../support/test_script.sh"

documents=(README.md docs/report.md)

# Build, install and whole-suite commands, and the benchmarks: not examples of the programs' use.
not_examples='^(bash scripts/|cmake |sudo apt-get |QT_QPA_PLATFORM=offscreen ctest |build/bin/[a-z_]+_bench$)'
examples='^(build/bin/varnok-(run|sim)|printf|jq) '

work="$(mktemp -d)"
modules=()
stop_modules() {
  for pid in "${modules[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${modules[@]}"; do wait "$pid" 2>/dev/null || true; done
  modules=()
}
cleanup() {
  stop_modules
  rm -rf "$work"
}
trap cleanup EXIT
export VARNOK_CONFIG_DIR="$work/config" XDG_CONFIG_HOME="$work/xdg"

# The lines of a document's sh blocks, a line ending in a backslash joined with the next.
block_lines() {
  awk '
    /^```sh$/ { inside = 1; next }
    /^```$/ { inside = 0; next }
    inside {
      line = line $0
      if (line ~ /\\$/) { sub(/\\$/, "", line); next }
      print line
      line = ""
    }' "$1"
}

run_document() {
  local document="$1" folder="$work/$(basename "$document" .md)"
  export VARNOK_PORT_DIR="$folder/ports" VARNOK_SYSFS_ROOT="$folder/sysfs"
  # A machine without serial hardware: an empty tty class.
  mkdir -p "$VARNOK_SYSFS_ROOT/class/tty" "$folder/examples/build"
  ln -s "$build/bin" "$folder/examples/build/bin"
  cd "$folder/examples"
  local ran=0 line command com status
  while IFS= read -r line; do
    command="${line%%#*}"
    command="${command%"${command##*[![:space:]]}"}"
    [ -n "$command" ] || continue
    if [[ "$command" =~ $not_examples ]]; then continue; fi
    [[ "$command" =~ $examples ]] || fail "$document: a line that is neither an example nor a build command: $line"
    ran=$((ran + 1))
    echo "$document: $command"
    if [[ "$command" == *"&" ]]; then
      com="$(sed -n 's/.*--com \([0-9][0-9]*\).*/\1/p' <<<"$command")"
      [ -n "$com" ] || fail "$document: a module started without --com: $line"
      [ ! -e "$VARNOK_PORT_DIR/COM$com" ] || fail "$document: $line: COM$com is held by an earlier example"
      bash -c "exec ${command%&}" >"$folder/module-$com.log" 2>&1 &
      modules+=("$!")
      for _ in $(seq 100); do [ -e "$VARNOK_PORT_DIR/COM$com" ] && break; sleep 0.1; done
      [ -e "$VARNOK_PORT_DIR/COM$com" ] || fail "$document: $line: no COM$com registered: $(cat "$folder/module-$com.log")"
      kill -0 "${modules[-1]}" 2>/dev/null || fail "$document: $line: the module ended: $(cat "$folder/module-$com.log")"
      continue
    fi
    status=0
    timeout 600 bash -c "$command" >"$folder/out" 2>"$folder/err" </dev/null || status=$?
    [ "$status" -eq 0 ] || fail "$document: $line: exit $status: $(tail -20 "$folder/err")"
  done < <(block_lines "$source_dir/$document")
  stop_modules
  [ "$ran" -gt 0 ] || fail "$document: no example found"
  echo "$document: $ran examples ran as written"
}

for document in "${documents[@]}"; do run_document "$document"; done
