#!/usr/bin/env bash
# The page's size checks stop the build when the page is over its budget,
# unless FISKORA_PAGE_BUDGET=warn. In cmake/embed_files.cmake (leaving no
# embedded page behind, so the next build checks again): a page of
# incompressible bytes against a budget of 1 KiB stands in for a page over
# 180 KiB. In the page build (ui/vite.config.ts): the real page against budgets
# lowered below it, the whole page's and the part before the first view's.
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

embed() { # BUDGET (empty: none given) BUDGET_BYTES
  rm -f "$work/out.cpp"
  cmake -DDIST_DIR="$work/dist" -DICON="$source_dir/assets/icons/icon-16x16.png" -DBROTLI="$brotli" \
    -DWORK_DIR="$work/br" -DOUT="$work/out.cpp" ${1:+-DBUDGET="$1"} -DBUDGET_BYTES="$2" \
    -P "$source_dir/cmake/embed_files.cmake" >"$work/log" 2>&1
}
page_build() { # env assignments for the page build
  (cd "$source_dir/ui" && env "$@" npx vite build --bypass-lock --outDir "$work/page" --emptyOutDir -l warn) >"$work/log" 2>&1
}
fail() {
  cat "$work/log" >&2
  echo "FAIL: $*" >&2
  exit 1
}

# 4 KiB of page against 1 KiB; the 8 KiB font does not count.
if embed "" 1024; then fail "with no mode given a page over its budget passed"; fi
if embed fail 1024; then fail "fail mode passed a page over its budget"; fi
tr -s " \n" " " <"$work/log" | grep -q "over the 1 KiB budget" || fail "no reason given"
[[ ! -e $work/out.cpp ]] || fail "a page over its budget was embedded all the same"
embed warn 1024 || fail "warn mode stopped the build"
tr -s " \n" " " <"$work/log" | grep -q "over the 1 KiB budget" || fail "warn mode said nothing"
[[ -s $work/out.cpp ]] || fail "warn mode embedded nothing"
embed fail 6144 || fail "fail mode stopped a page within its budget (the fonts counted?)"

if page_build FISKORA_PAGE_BUDGET_BYTES=1024; then fail "the page build passed a page over its budget"; fi
grep -q "OVER the 1.0 KiB budget" "$work/log" || fail "the page build gave no reason"
if page_build FISKORA_PAGE_FIRST_BUDGET_BYTES=1024; then fail "the page build passed a start over its budget"; fi
grep -q "OVER its 1.0 KiB" "$work/log" || fail "the page build gave no reason for the start"
page_build FISKORA_PAGE_BUDGET=warn FISKORA_PAGE_BUDGET_BYTES=1024 || fail "warn mode stopped the page build"
grep -q "OVER the 1.0 KiB budget" "$work/log" || fail "the page build in warn mode said nothing"
page_build FISKORA_PAGE_BUDGET= || fail "the page build failed at the real budgets (is the page over them?)"
echo "ok: over a budget fails unless in warn mode, in the embedding and in the page build; within it passes"
