#!/usr/bin/env bash
# The page's size check in cmake/embed_files.cmake: over its budget it stops
# the build with FISKORA_PAGE_BUDGET=fail (and leaves no embedded page behind,
# so the next build checks again), warns otherwise; within it, both pass.
# A page of incompressible bytes against a budget of 1 KiB stands in for a
# page over 180 KiB.
#
# usage: page-budget-check.sh SOURCE_DIR BROTLI
set -euo pipefail
source_dir=${1:?usage: page-budget-check.sh SOURCE_DIR BROTLI}
brotli=${2:?usage: page-budget-check.sh SOURCE_DIR BROTLI}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/dist/fonts"
head -c 4096 /dev/urandom >"$work/dist/index.html"
head -c 8192 /dev/urandom >"$work/dist/fonts/big.woff2"

embed() { # BUDGET BUDGET_BYTES
  rm -f "$work/out.cpp"
  cmake -DDIST_DIR="$work/dist" -DICON="$source_dir/assets/icons/icon-16x16.png" -DBROTLI="$brotli" \
    -DWORK_DIR="$work/br" -DOUT="$work/out.cpp" -DBUDGET="$1" -DBUDGET_BYTES="$2" \
    -P "$source_dir/cmake/embed_files.cmake" >"$work/log" 2>&1
}
fail() {
  cat "$work/log" >&2
  echo "FAIL: $*" >&2
  exit 1
}

# 4 KiB of page against 1 KiB; the 8 KiB font does not count.
if embed fail 1024; then fail "fail mode passed a page over its budget"; fi
tr -s " \n" " " <"$work/log" | grep -q "over the 1 KiB budget" || fail "no reason given"
[[ ! -e $work/out.cpp ]] || fail "a page over its budget was embedded all the same"
embed warn 1024 || fail "warn mode stopped the build"
tr -s " \n" " " <"$work/log" | grep -q "over the 1 KiB budget" || fail "warn mode said nothing"
[[ -s $work/out.cpp ]] || fail "warn mode embedded nothing"
embed fail 6144 || fail "fail mode stopped a page within its budget (the fonts counted?)"
echo "ok: over the budget fails in fail mode, warns in warn mode; within it passes"
