#!/bin/sh
# Runs a Windows program of the build under wine: the build's own prefix
# (WINEPREFIX, set by the preset), no debug output, and a wine server of
# that prefix started here, apart from the caller, so that none of its
# helper processes holds on to the pipes of a test.  The server stays while
# programs keep coming and ends a minute after the last one; the test run
# stops it at its end with
#   wine-run.sh --stop
set -e
export WINEDEBUG=-all
: "${WINEPREFIX:?WINEPREFIX names the build's wine prefix}"
export WINEPREFIX
wine=$(command -v wine)
mkdir -p "$WINEPREFIX"

# The server of this prefix, not of any other of the user's: wine names its
# server's folder for the prefix's device and inode, and the server works
# in that folder.
prefix_server() {
  # shellcheck disable=SC2046
  tag=$(printf 'server-%x-%x' $(stat -c '%d %i' "$WINEPREFIX"))
  for pid in $(pgrep -u "$(id -u)" -x 'wineserver(64)?' || true); do
    case $(readlink "/proc/$pid/cwd" 2> /dev/null || true) in
      */"$tag") return 0 ;;
    esac
  done
  return 1
}

# A stop waits until the server has ended, so that no later run meets one
# that is ending.
if [ "${1-}" = --stop ]; then
  if prefix_server; then
    wineserver -k > /dev/null 2>&1 || true
    timeout 30 wineserver -w > /dev/null 2>&1 < /dev/null || true
  fi
  exit 0
fi

(
  flock 9
  if ! prefix_server; then
    # What is started here lives on: it must not hold the lock.  Waiting
    # here for a server to end could wait for one that has just started and
    # is not yet seen (a minute, with every other run held at the lock).
    wineserver -p60 > /dev/null 2>&1 < /dev/null 9>&- || true
    "$wine" wineboot -i > /dev/null 2>&1 < /dev/null 9>&-
  fi
) 9> "$WINEPREFIX.lock"
exec "$wine" "$@"
