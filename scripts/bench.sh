#!/usr/bin/env bash
# Runs every benchmark binary built under the build folder given as $1 and
# prints their figures. Benchmarks print; they never fail on a time.
set -euo pipefail

build_dir=${1:?usage: scripts/bench.sh BUILD_DIR}
[[ -d "$build_dir/bench" ]] || { echo "no benchmarks built under $build_dir/bench" >&2; exit 1; }

build_type=$(sed -n 's/^CMAKE_BUILD_TYPE:[A-Z]*=//p' "$build_dir/CMakeCache.txt" 2>/dev/null)
echo "Benchmarks of $build_dir: build ${build_type:-unknown}, $(date -u '+%Y-%m-%d %H:%M UTC'), load $(cut -d' ' -f1 /proc/loadavg)"
echo

status=0
while IFS= read -r bench; do
  echo "== ${bench#"$build_dir"/}"
  "$bench" --benchmark_color=false || status=1
  echo
done < <(find "$build_dir/bench" -type f -perm -u+x -name '*_bench' | sort)
# The desktop host against a bare WebKitGTK window (start-up, memory, bridge round trips).
node "$(dirname "$0")/../bench/host/bench.mjs" "$build_dir" || status=1
exit $status
