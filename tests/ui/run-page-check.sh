#!/usr/bin/env bash
# Runs one of the page's npm scripts (test, lint, typecheck); installs the
# page's packages first when they are missing or older than the lock file.
set -euo pipefail
cd "$(dirname "$0")/../../ui"
if [[ ! -d node_modules || package-lock.json -nt node_modules/.package-lock.json ]]; then
  npm ci --no-audit --no-fund
fi
exec npm run --silent "$1"
