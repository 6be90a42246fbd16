#!/bin/sh
# Runs a Windows program of the build under wine: the build's own prefix
# (WINEPREFIX, set by the preset), no debug output, and a persistent wine
# server whose helper processes were started here, apart from the caller, so
# that none of them holds on to the pipes of a test.
set -e
export WINEDEBUG=-all
: "${WINEPREFIX:?WINEPREFIX names the build's wine prefix}"
export WINEPREFIX
wine=$(command -v wine)
mkdir -p "$WINEPREFIX"
(
  flock 9
  if ! pgrep -u "$(id -u)" -x wineserver > /dev/null 2>&1 && ! pgrep -u "$(id -u)" -x wineserver64 > /dev/null 2>&1; then
    # What is started here lives on: it must not hold the lock.
    wineserver -w > /dev/null 2>&1 < /dev/null 9>&- || true
    wineserver -p > /dev/null 2>&1 < /dev/null 9>&-
    "$wine" wineboot -i > /dev/null 2>&1 < /dev/null 9>&-
  fi
) 9> "$WINEPREFIX.lock"
exec "$wine" "$@"
