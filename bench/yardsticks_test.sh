#!/bin/bash
# The benchmark's yardsticks do their work on a tiny case: the floor
# replaces each output with its planned bytes, phase by phase, leaving no
# temporary file, with and without its own flushes; the serial reader
# writes the cheat file that chtconv writes from the same work file.
#
#   yardsticks_test.sh CHTCONV FLOOR SERIAL_IMPORT EXAMPLES_DIR
set -u
chtconv=$1 floor=$2 serial=$3 examples=$4
work=$(mktemp -d) || exit 1
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1

fail() { echo "FAIL: $*"; exit 1; }

# A run that fails only because this file system refuses a flush the floor
# needs (a folder's fsync, say) skips: the floor measures nothing there.
run_floor() {
  if ! "$floor" "$@" 2>floor.err; then
    if grep -q 'Invalid argument\|not supported\|Function not implemented' floor.err; then
      echo "SKIP: this file system refuses a flush the floor needs: $(cat floor.err)"
      exit 77
    fi
    fail "the floor failed: $(cat floor.err)"
  fi
}

mkdir sub
printf 'old source\n' >a.cht
printf 'old output one\n' >a__1.wrk
printf 'old output two\n' >sub/a__1.txt
printf 'old target\n' >b.cht
printf 'old backup\n' >b.cht.bak
printf 'work file\n' >b.wrk
# Planned bytes: 5 for a__1.wrk, 3 for sub/a__1.txt, 11 for the backup, 4
# for the new target, in the plan's order.
printf 'WWWWWtttold target\nNEW!' >bytes
printf 'r:a.cht\tw:5:a__1.wrk\tw:3:sub/a__1.txt\n' >plan
printf 'r:b.wrk\tr:b.cht\tw:11:b.cht.bak\tthen\tw:4:b.cht\n' >>plan

for flushes in --own-flushes ""; do
  for file in a__1.wrk sub/a__1.txt b.cht b.cht.bak; do
    echo stale >"$file"
  done
  run_floor 2 plan --bytes bytes $flushes
  [ "$(cat a__1.wrk)" = WWWWW ] || fail "a__1.wrk holds '$(cat a__1.wrk)' ($flushes)"
  [ "$(cat sub/a__1.txt)" = ttt ] || fail "sub/a__1.txt holds '$(cat sub/a__1.txt)' ($flushes)"
  [ "$(cat b.cht.bak)" = "old target" ] || fail "the backup holds '$(cat b.cht.bak)' ($flushes)"
  [ "$(cat b.cht)" = 'NEW!' ] || fail "the target holds '$(cat b.cht)' ($flushes)"
  leftover=$(find . -name '*.floor-new')
  [ -z "$leftover" ] || fail "temporary files left: $leftover ($flushes)"
done

# Without a bytes file, outputs of the planned sizes.
run_floor 1 plan --own-flushes
[ "$(stat -c %s b.cht.bak)" = 11 ] || fail "a filler output is not of its planned size"
# A bytes file that does not hold the plan's bytes is refused.
printf 'short' >short
if "$floor" 1 plan --bytes short 2>/dev/null; then
  fail "a bytes file shorter than the plan was taken"
fi

# The serial reader against the converter, on a work file chtconv wrote.
cp "$examples/game.cht" .
"$chtconv" game.cht >/dev/null || fail "chtconv could not export game.cht"
"$chtconv" game__1.wrk >/dev/null || fail "chtconv could not import game__1.wrk"
"$serial" game__1.wrk serial.cht || fail "the serial reader failed"
cmp -s game__1.cht serial.cht || fail "the serial reader's cheat file differs from chtconv's"
echo "the yardsticks work"
