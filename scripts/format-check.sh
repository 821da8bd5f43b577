#!/usr/bin/env bash
# Fails when a C++ file of the tree differs from what clang-format makes of it
# (the rules are in .clang-format). `make format` rewrites the files.
set -euo pipefail
cd "$(dirname "$0")/.."
mapfile -t files < <(find src host tests bench \( -name '*.cpp' -o -name '*.hpp' \) -type f | sort)
clang-format --dry-run --Werror "${files[@]}"
echo "clang-format: ${#files[@]} files formatted"
