#!/usr/bin/env bash
# Builds the dispatcher's fuzz target in a tree of its own (clang, libFuzzer,
# AddressSanitizer and UndefinedBehaviorSanitizer) and runs it over the seed
# corpus and then a bounded count of generated inputs. `make test` runs it
# through CTest; to fuzz longer see the README ("Crash and fuzz tests of the core").
#
# usage: tests/fuzz/run.sh BUILD_FOLDER [RUNS] [libFuzzer options...]
set -euo pipefail
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
build_dir=${1:?usage: run.sh BUILD_FOLDER [RUNS] [libFuzzer options...]}
runs=${2:-20000}
shift $(( $# < 2 ? $# : 2 ))
# Absolute, because the fuzzer runs in a scratch folder and its crash files
# must land in the build folder, which outlives it.
mkdir -p "$build_dir"
build_dir=$(cd "$build_dir" && pwd)

cmake -S "$source_dir" -B "$build_dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_COMPILER=clang++ -DFISKORA_FUZZ=ON >/dev/null
cmake --build "$build_dir" -j2 --target fiskora_dispatch_fuzz

# New inputs go into a copy, never into the tree's seed corpus.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$source_dir"/tests/fuzz/corpus/* "$work/"
cd "$work"
"$build_dir/tests/fuzz/fiskora_dispatch_fuzz" -runs="$runs" -max_len=65536 -timeout=20 \
  -rss_limit_mb=2048 -max_total_time=300 -print_final_stats=1 -artifact_prefix="$build_dir/" \
  "$@" "$work"
