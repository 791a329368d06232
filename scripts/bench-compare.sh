#!/usr/bin/env bash
# Compares the project's benchmarks between a base commit and the working tree: both are built
# (RelWithDebInfo, each in its own folder), then the benchmarks of the two run in turn, round
# after round, the order swapped every round (base first, then new first, ...), so that a drift
# of the machine's speed falls on both alike. For every figure it prints the minimum, median and
# maximum of each side and the ratio of the medians new / base, and flags a figure whose median
# is more than 10 % worse. docs/benchmarks.md says how to read it.
#
# Usage: scripts/bench-compare.sh [-r ROUNDS] [-q] [BASE]
#   BASE       a commit (default: the main branch's last commit, `git rev-parse main`)
#   -r ROUNDS  rounds per side (default 3; fewer than 3 says little)
#   -q         quick: leave out the GUI log benchmark (the longest)
# The working tree is taken as it is, uncommitted changes included. The base's sources, its
# build and each run's output live in build-bench/, the working tree's build in build-bench-new/
# (both beside the sources); they are kept for a look at the raw output and emptied at the next
# call. A compiler cache is used through CMAKE_CXX_COMPILER_LAUNCHER / CMAKE_C_COMPILER_LAUNCHER
# in the environment; both builds sit one folder below their sources, as build/ does, so that
# with ccache's base directory set here the objects of an earlier build are found again.
# VARNOK_WERROR from the environment is passed on, as scripts/build.sh does.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
rounds=3
quick=0
while getopts "r:q" option; do
  case $option in
    r) rounds=$OPTARG ;;
    q) quick=1 ;;
    *) sed -n '2,17p' "$0"; exit 2 ;;
  esac
done
shift $((OPTIND - 1))
base=$(git -C "$root" rev-parse --verify "${1:-main}^{commit}")

work=$root/build-bench
rm -rf "$work" "$root/build-bench-new"
mkdir -p "$work/base-src" "$work/out"
export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$(dirname "$root")} CCACHE_NOHASHDIR=${CCACHE_NOHASHDIR:-1}

echo "base: $(git -C "$root" log -1 --format='%h %s' "$base")"
echo "new:  the working tree at $(git -C "$root" log -1 --format='%h %s' HEAD)$(git -C "$root" diff --quiet HEAD || echo ', with changes')"

# Sources: the base from git, the new side as the working tree holds it.
git -C "$root" archive "$base" | tar -C "$work/base-src" -xf -
benches=(exchange_bench runner_throughput_bench)
[ "$quick" = 1 ] || benches+=(gui_log_bench)
declare -A build_dir=([base]=$work/base-src/build [new]=$root/build-bench-new)
build_side() {  # SIDE SOURCE
  local side=$1 src=$2 dir=${build_dir[$1]}
  echo "building $side ..."
  cmake -S "$src" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    ${VARNOK_WERROR:+"-DVARNOK_WERROR=$VARNOK_WERROR"} >"$work/$side-configure.log" 2>&1 ||
    { tail -20 "$work/$side-configure.log"; exit 2; }
  local targets=() target
  for target in "${benches[@]}"; do
    # gui_log_bench exists only where the GUI is built (Qt found).
    if cmake --build "$dir" --target help 2>/dev/null | grep -q "^$target:"; then targets+=("$target"); fi
  done
  cmake --build "$dir" --target "${targets[@]}" -j 2 >"$work/$side-build.log" 2>&1 ||
    { tail -30 "$work/$side-build.log"; exit 2; }
}
build_side base "$work/base-src"
build_side new "$root"

# One benchmark run of SIDE, its output kept; prints "figure|unit|better|value" lines, `better`
# being "lower" or "higher". The patterns read the benchmarks' own printed lines.
run_bench() {  # SIDE BENCH ROUND
  local side=$1 bench=$2 round=$3 program=${build_dir[$1]}/bin/$2 out=$work/out/$1-$2-$3.txt
  [ -x "$program" ] || return 0
  case $bench in
    exchange_bench) "$program" >"$out" 2>&1 || true ;;
    runner_throughput_bench) "$program" --rounds 1 --megabytes 20 >"$out" 2>&1 || true ;;
    gui_log_bench) QT_QPA_PLATFORM=offscreen "$program" --seconds 8 --feed-seconds 4 >"$out" 2>&1 || true ;;
  esac
  case $bench in
    exchange_bench)
      sed -nE 's/^verdict latency .*median ([0-9.]+) us, p99 ([0-9.]+) us.*/verdict latency, median|us|lower|\1\nverdict latency, p99|us|lower|\2/p' "$out"
      sed -nE 's/^C poll\/read loop latency .*median ([0-9.]+) us.*/verdict latency, C loop median|us|lower|\1/p' "$out"
      sed -nE 's/^paced exchange .*median ([0-9.]+),.*/paced exchange, time \/ wire time|x|lower|\1/p' "$out"
      sed -nE 's/^idle connected CPU .*: ([0-9.]+) % of a core with the module present, ([0-9.]+) % with it gone.*/idle CPU, module present|% core|lower|\1\nidle CPU, module gone|% core|lower|\2/p' "$out"
      ;;
    runner_throughput_bench)
      sed -nE 's/^ *varnok-run: +([0-9.]+) MB\/s +([0-9.]+) ns CPU per byte.*/varnok-run throughput|MB\/s|higher|\1\nvarnok-run CPU per byte|ns|lower|\2/p' "$out"
      sed -nE 's/^ *varnok-run \/ pyserial: throughput ([0-9.]+) .*CPU per byte ([0-9.]+).*/varnok-run \/ pyserial, throughput|x|higher|\1\nvarnok-run \/ pyserial, CPU per byte|x|lower|\2/p' "$out"
      sed -nE 's/^ *varnok-run \/ C loop: throughput ([0-9.]+), CPU per byte ([0-9.]+).*/varnok-run \/ C loop, CPU per byte|x|lower|\2/p' "$out"
      sed -nE 's/^ *varnok-run peak memory: ([0-9.]+) MiB.*/varnok-run peak memory|MiB|lower|\1/p' "$out"
      ;;
    gui_log_bench)
      sed -nE 's/^ *longest event-loop stall, unpaced flood +([0-9.]+) ms.*/GUI longest stall, unpaced flood|ms|lower|\1/p' "$out"
      sed -nE 's/^ *median probe delay, unpaced flood +([0-9.]+) ms.*/GUI median probe delay, flood|ms|lower|\1/p' "$out"
      sed -nE 's/^ *UI thread CPU at 115200 baud NMEA +([0-9.]+) %.*/GUI UI thread CPU at 115200 baud|% core|lower|\1/p' "$out"
      sed -nE 's/^ *memory after the flood \(resident\) +([0-9.]+) MiB.*/GUI memory after the flood|MiB|lower|\1/p' "$out"
      ;;
  esac | sed "s/^/$side|/"
}

loadavg() { cut -d' ' -f1-3 /proc/loadavg; }
echo "load average before the runs: $(loadavg)"
figures=$work/figures.txt
: >"$figures"
for round in $(seq "$rounds"); do
  if [ $((round % 2)) = 1 ]; then order=(base new); else order=(new base); fi
  echo "round $round of $rounds (${order[0]} first), load average $(loadavg)"
  for bench in "${benches[@]}"; do
    for side in "${order[@]}"; do run_bench "$side" "$bench" "$round" >>"$figures"; done
  done
done
echo "load average after the runs: $(loadavg)"
echo

# The table: per figure and side min / median / max over the rounds, and new / base of the medians.
awk -F'|' '
  function median(list,   n, a, i, j, t) {
    n = split(list, a, " ")
    for (i = 2; i <= n; i++) { t = a[i]; for (j = i - 1; j >= 1 && a[j] + 0 > t + 0; j--) a[j + 1] = a[j]; a[j + 1] = t }
    lo = a[1]; hi = a[n]
    return n % 2 ? a[(n + 1) / 2] : (a[n / 2] + a[n / 2 + 1]) / 2
  }
  {
    key = $2
    if (!(key in unit)) { order[++count] = key; unit[key] = $3; better[key] = $4 }
    values[$1, key] = values[$1, key] " " $5
  }
  END {
    printf "%-42s %-6s %24s %24s %8s\n", "figure", "unit", "base min/median/max", "new min/median/max", "new/base"
    worse = 0
    for (i = 1; i <= count; i++) {
      key = order[i]
      line = sprintf("%-42s %-6s", key, unit[key])
      for (s = 1; s <= 2; s++) {
        side = s == 1 ? "base" : "new"
        if (values[side, key] == "") { cell[side] = "-"; med[side] = ""; continue }
        med[side] = median(values[side, key])
        cell[side] = sprintf("%s/%s/%s", lo + 0, med[side] + 0, hi + 0)
      }
      ratio = "-"; flag = ""
      if (med["base"] != "" && med["new"] != "" && med["base"] + 0 != 0) {
        r = med["new"] / med["base"]
        ratio = sprintf("%.2f", r)
        if ((better[key] == "lower" && r > 1.10) || (better[key] == "higher" && r < 1 / 1.10)) { flag = "  WORSE"; worse++ }
      }
      printf "%s %24s %24s %8s%s\n", line, cell["base"], cell["new"], ratio, flag
    }
    printf "\n%d figure(s) with a median more than 10 %% worse (lower is better unless the unit is MB/s or the figure says throughput)\n", worse
  }' "$figures"
echo "raw output of every run: $work/out"
