#!/usr/bin/env bash
# The Windows program interrupted (SIGINT to wine, which the program
# receives as Ctrl+C) at many moments of a large import over a cheat file
# and its backup, from the first temporary file to the end, the replace of
# both files included.  After every run the cheat file is old or new, the
# backup old or a copy of the old cheat file (and that copy whenever the
# cheat file is new), no other file is there, and the status is that of an
# interrupted console program (STATUS_CONTROL_C_EXIT, 0xC000013A, of which
# the shell sees the low byte, 58), or 0 with everything new when the run
# had ended first.
#   windows_interrupt_test.sh WINDOWS_EXE WINE_RUNNER [RUNS]
set -euo pipefail
exe=$1
wine_run=$2
runs=${3:-30}
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir "$scratch/ref" "$scratch/run"
ref=$scratch/ref
cd "$scratch/run"
awk 'BEGIN { for (i = 0; i < 2000000; ++i) printf "07e0-2-00ff-Coin\r\n" }' > "$ref/big.txt"
printf 'old target' > "$ref/old.cht"
printf 'old backup' > "$ref/old.bak"
interrupted_status=$((0xC000013A & 0xff))

reset() { cp "$ref/big.txt" big.txt; cp "$ref/old.cht" big.cht; cp "$ref/old.bak" big.cht.bak; rm -f console; }
now_ms() { echo $(($(date +%s%N) / 1000000)); }
# Waits (up to 20 s) for the run's first temporary file, or for its end.
wait_for_writing() {
  for _ in $(seq 1 4000); do
    [ -n "$(ls -A | grep -v -x -e big.txt -e big.cht -e big.cht.bak -e console || true)" ] && return 0
    kill -0 "$1" 2> /dev/null || return 0
    sleep 0.005
  done
}

# One run undisturbed: the new cheat file, and how long the writing takes.
reset
"$wine_run" "$exe" big.txt > console 2>&1 &
child=$!
wait_for_writing "$child"
start=$(now_ms)
wait "$child"
span=$(($(now_ms) - start))
cp big.cht "$ref/new.cht"
[ "$(stat -c %s "$ref/new.cht")" = $((16 + 48 * 2000000)) ] || { echo "the undisturbed import failed"; exit 1; }

failures=0
counts_old=0
counts_new=0
counts_ended=0
for i in $(seq 0 $((runs - 1))); do
  reset
  # Moments spread over the writing and a little beyond its measured end.
  delay_ms=$((i * span * 11 / 10 / (runs - 1)))
  "$wine_run" "$exe" big.txt > console 2>&1 &
  child=$!
  wait_for_writing "$child"
  sleep "$(awk -v ms="$delay_ms" 'BEGIN { printf "%.3f", ms / 1000 }')"
  kill -INT "$child" 2> /dev/null || true
  status=0
  wait "$child" || status=$?
  left=$(ls -A | grep -v -x -e big.txt -e big.cht -e big.cht.bak -e console | tr '\n' ' ' || true)
  target=other
  cmp -s big.cht "$ref/old.cht" && target=old
  cmp -s big.cht "$ref/new.cht" && target=new
  backup=other
  cmp -s big.cht.bak "$ref/old.bak" && backup=old
  cmp -s big.cht.bak "$ref/old.cht" && backup=copy
  problem=
  [ -z "$left" ] || problem="left $left"
  [ "$target" != other ] || problem="$problem; the cheat file is neither old nor new"
  [ "$backup" != other ] || problem="$problem; the backup is neither old nor a copy"
  [ "$target" = old ] || [ "$backup" = copy ] || problem="$problem; a new cheat file without its backup"
  if [ "$status" = 0 ]; then
    [ "$target" = new ] || problem="$problem; status 0 but the cheat file is old"
    counts_ended=$((counts_ended + 1))
  elif [ "$status" = "$interrupted_status" ]; then
    if [ "$target" = old ]; then counts_old=$((counts_old + 1)); else counts_new=$((counts_new + 1)); fi
  else
    problem="$problem; status $status"
  fi
  if [ -n "$problem" ]; then
    echo "interrupted ${delay_ms} ms into the writing: ${problem#; }"
    # What the run (wine and the program) said, so that a failure shows
    # whose it was.
    echo "  it said:"
    sed -n '1,20s/^/    /p' console
    failures=$((failures + 1))
  fi
done
echo "interrupted with the cheat file old: $counts_old, new: $counts_new; ended before the interrupt: $counts_ended"
# A test that never met the program while it wrote proves nothing.
[ "$counts_old" -gt 0 ] || { echo "no run was interrupted while it wrote"; failures=$((failures + 1)); }
echo "interrupt: $((runs - failures)) passed, $failures failed"
[ "$failures" = 0 ]
