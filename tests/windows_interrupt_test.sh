#!/usr/bin/env bash
# The Windows program interrupted (SIGINT to wine, which Windows programs
# receive as Ctrl+C) while it writes a large cheat file: the target keeps its
# bytes and no temporary file is left.
#   windows_interrupt_test.sh WINDOWS_EXE WINE_RUNNER
set -euo pipefail
exe=$1
wine_run=$2
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cd "$scratch"
awk 'BEGIN { for (i = 0; i < 2000000; ++i) printf "07e0-2-00ff-Coin\r\n" }' > big.txt
printf 'old target' > big.cht
"$wine_run" "$exe" big.txt > console 2>&1 &
caught=0
for _ in $(seq 1 2000); do
  # Two temporary files: the backup's copy and the new cheat file.
  if [ "$(ls -a | grep -c '^\.chtconv-')" -ge 2 ]; then caught=1; break; fi
  sleep 0.005
done
pid=$(pgrep -f "chtconv.exe big.txt" | head -n 1 || true)
[ "$caught" = 1 ] && [ -n "$pid" ] || { echo "the run was never seen writing"; exit 1; }
kill -INT "$pid"
wait || true
left=$(ls -a | grep '^\.chtconv-' || true)
[ -z "$left" ] || { echo "temporary file left: $left"; exit 1; }
[ "$(cat big.cht)" = "old target" ] || { echo "the target was changed"; exit 1; }
[ ! -e big.cht.bak ] || { echo "a backup was put in place for an import that did not happen"; exit 1; }
echo "interrupt: 1 passed, 0 failed"
