#!/bin/sh
# Runs a command in a session bus of its own with an unlocked keyring daemon
# (and a home folder of its own for the keyring's files), so that a test of
# the desktop keyring never touches the user's. Exits 77 (skipped) when the
# daemon or the bus is not installed.
set -eu
command -v dbus-run-session >/dev/null 2>&1 || exit 77
command -v gnome-keyring-daemon >/dev/null 2>&1 || exit 77
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
HOME=$home XDG_DATA_HOME=$home/data XDG_RUNTIME_DIR=$home XDG_CACHE_HOME=$home/cache \
  FISKORA_KEYRING_SESSION=1 dbus-run-session -- sh -c '
    printf "test" | gnome-keyring-daemon --unlock --components=secrets >/dev/null
    exec "$@"' sh "$@"
