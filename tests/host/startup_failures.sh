#!/usr/bin/env bash
# Runs the program against bad data folders and checks that it ends with a
# failure status and the fatal text on standard error, before any window:
# DISPLAY is unset, so reaching the window would fail differently.
set -u
exe=${1:?usage: startup_failures.sh <fiskora executable>}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

# run <case> <expected stderr prefix> : the case's folder is $work/<case>
run() {
  local name=$1 expected=$2 root=$work/$1
  local out status
  out=$(env -u DISPLAY -u WAYLAND_DISPLAY HOME="$root/home" XDG_DATA_HOME="$root/data" \
        XDG_STATE_HOME="$root/state" XDG_CACHE_HOME="$root/cache" timeout 20 "$exe" 2>&1 >/dev/null)
  status=$?
  if [[ $status -eq 0 || $status -eq 124 ]]; then
    echo "FAIL $name: exit status $status, expected a failure"; failures=$((failures + 1))
  elif [[ "$out" != "$expected"* ]]; then
    echo "FAIL $name: stderr was: $out"; failures=$((failures + 1))
  else
    echo "ok   $name: status $status: $out"
  fi
}

db_dir() { mkdir -p "$work/$1/data/com.fiskora.desk" "$work/$1/home"; echo "$work/$1/data/com.fiskora.desk"; }

# A text file where the database should be.
echo "these are my notes, not a database" > "$(db_dir text-file)/fsk.db"
run text-file "Failed to initialize database: "

# A folder named fsk.db.
mkdir -p "$(db_dir folder)/fsk.db"
run folder "Failed to initialize database: "

# A data folder that cannot be created: its parent is a regular file (root
# ignores permission bits, so a read-only folder would not do).
mkdir -p "$work/parent-is-file/home"
echo x > "$work/parent-is-file/data"
run parent-is-file "Failed to initialize database: "

# A good data folder but no display: the host cannot be built.
mkdir -p "$work/no-display/home"
run no-display "error while running the application: "
if [[ ! -f "$work/no-display/data/com.fiskora.desk/fsk.db" ]]; then
  echo "FAIL no-display: the set-up hook did not create the database first"; failures=$((failures + 1))
fi

exit $((failures > 0))
