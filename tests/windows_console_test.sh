#!/usr/bin/env bash
# The Windows program on a console (wine's, on a pseudo-terminal that
# script(1) opens): names reach the console through the wide API as they
# are, Café and ゲーム, while the work file records them in code page 932,
# Café as Caf?, as a redirect shows them too.  The console is the program's
# own, so it waits for a key at the end: keys are typed until it ends.
#   windows_console_test.sh WINDOWS_EXE WINE_RUNNER CHEAT_FILE
set -euo pipefail
command -v script > /dev/null || { echo "SKIP: script (util-linux) is not installed"; exit 77; }
export CHTCONV_EXE=$1 WINE_RUN=$2
cheat_file=$3
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cd "$scratch"

failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
# Each name in UTF-8, and as the work file records it.
for pair in "Café:Caf?" "ゲーム:$(printf '\203Q\201[\203\200')"; do
  stem=${pair%%:*}
  recorded=${pair#*:}
  cp "$cheat_file" "$stem.cht"
  export NAME="$stem.cht"
  (while printf x 2> /dev/null; do sleep 1; done) |
    LC_ALL=C.UTF-8 timeout 120 script -qec '"$WINE_RUN" "$CHTCONV_EXE" "$NAME"' /dev/null > console 2>&1 || true
  if ! grep -q -F 'Quorlin' console; then
    echo "SKIP: no console on a pseudo-terminal here: $(head -c 200 console)"
    exit 77
  fi
  # Between the console's own escape sequences, the names as they are.
  for shown in "$stem.CHT" "${stem}__1.wrk" "${stem}__1.txt"; do
    grep -q -F "$shown" console || fail "$shown is not on the console"
  done
  if grep -q -F '?.CHT' console; then fail "a '?' stands for a character of $stem on the console"; fi
  grep -q -F "#cht=$recorded.CHT"$'\r' "${stem}__1.wrk" || fail "the work file of $stem does not record $recorded.CHT"
done
[ "$failures" -eq 0 ] && echo "console: Café and ゲーム shown as they are"
exit $((failures > 0))
