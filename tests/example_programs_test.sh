#!/usr/bin/env bash
# The example programs on the shipped examples: list_cheats lists the
# cheats of either version; set_value writes the cheat file of a work file,
# the bytes the converter's import writes, with the one value changed.
#   example_programs_test.sh LIST_CHEATS SET_VALUE SOURCE_DIR
set -euo pipefail
list_cheats=$1
set_value=$2
examples=$3/examples
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

"$list_cheats" "$examples/game.cht" > "$scratch/listed"
cmp "$scratch/listed" "$3/tests/fixtures/list_cheats_game.txt"
"$list_cheats" "$examples/classic.cht" > "$scratch/listed"
head -1 "$scratch/listed" | grep -qx 'VER0, [0-9]* cheats'

# The value it has: the cheat file the work file was made from.
"$set_value" "$examples/game__1.wrk" 2 9999 "$scratch/same.cht"
cmp "$scratch/same.cht" "$examples/game.cht"

"$set_value" "$examples/game__1.wrk" 2 0x1f4 "$scratch/changed.cht"
"$list_cheats" "$scratch/changed.cht" > "$scratch/listed"
printf '%s\n' 'VER1, 3 cheats' '1 00000800 00000009 1 Lives' '2 00001000 000001f4 2 Money' \
       '3 000007e0 000003e7 2 HP-MAX' | cmp - "$scratch/listed"

# No such cheat: said, and no file written.
if "$set_value" "$examples/game__1.wrk" 4 1 "$scratch/none.cht" 2> "$scratch/said"; then
  echo "set_value wrote a cheat that is not there"
  exit 1
fi
grep -q 'has no cheat 4' "$scratch/said"
test ! -e "$scratch/none.cht"
echo "examples: ok"
