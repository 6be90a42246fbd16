#!/usr/bin/env bash
# Runs the Windows program (under wine) and the Linux one on the same
# scenarios, each in a fresh copy of the same folder, and checks that they
# print the same bytes (the warnings on standard error too), end with the
# same status and leave the same files.  One difference is the systems'
# own, and allowed for deliberately, no more: the Windows console output,
# redirected here, ends its lines in CR LF.  A name beyond ASCII is shown and recorded by both in code page
# 932.  Separators are compared as they are: both programs are given the
# same arguments.
#
#   compare_builds.sh SOURCE_DIR WINDOWS_EXE WINE_RUNNER REFERENCE_BUILD_DIR
set -euo pipefail
# Both speak Japanese, whatever the locale of the run and wine's language.
unset LANGUAGE LC_MESSAGES LANG
export LC_ALL=C.UTF-8
source_dir=$1
windows_exe=$2
wine_run=$3
reference=$4

# The Linux program, built from the same sources.
cmake -S "$source_dir" -B "$reference" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCHTCONV_BUILD_TESTS=OFF > /dev/null
cmake --build "$reference" --target chtconv > /dev/null
linux_exe=$reference/chtconv

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
fixtures=$source_dir/tests/fixtures
failures=0
passed=0

# setup_NAME fills the folder given as $1.
setup_ver1() { cp "$fixtures/ver1.cht" "$1/game.cht"; }
setup_ver0() { cp "$fixtures/ver0.cht" "$1/classic.cht"; }
setup_imports() {
  cp "$fixtures/ver1__1.wrk" "$1/game.wrk"
  cp "$fixtures/ver1__1.txt" "$1/list.txt"
  cp "$fixtures/ver0.cht" "$1/game.cht"
  cp "$fixtures/ver1.cht" "$1/list.cht"
  printf 'older backup' > "$1/game.cht.bak"
}
setup_mixed_case() {
  cp "$fixtures/ver1.cht" "$1/a.CHT"
  cp "$fixtures/ver0.cht" "$1/b.Cht"
  cp "$fixtures/ver1.cht" "$1/c.chtx"
  cp "$fixtures/ver1__1.txt" "$1/d.TxT"
  printf 'not a cheat' > "$1/e.bin"
}
setup_subfolder() { mkdir "$1/sub"; cp "$fixtures/ver1.cht" "$1/sub/game.cht"; cp "$fixtures/ver1__1.wrk" "$1/sub/w.wrk"; }
setup_empty() { :; }
# ゲーム, in UTF-8 on the disk of both.
japanese=$'\xe3\x82\xb2\xe3\x83\xbc\xe3\x83\xa0'
setup_japanese() {
  cp "$fixtures/ver1.cht" "$1/$japanese.cht"
  cp "$fixtures/ver1__1.wrk" "$1/${japanese}2.wrk"
}
# Café: a character code page 932 lacks, '?' on both.
accented=$'Caf\xc3\xa9'
setup_accented() { cp "$fixtures/ver1.cht" "$1/$accented.cht"; }

# compare TITLE SETUP ARGUMENTS
compare() {
  local title=$1 setup=$2 args=$3
  local w=$scratch/$title.windows l=$scratch/$title.linux
  mkdir -p "$w" "$l"
  "setup_$setup" "$w"
  "setup_$setup" "$l"
  local w_status=0 l_status=0
  # shellcheck disable=SC2086
  (cd "$w" && "$wine_run" "$windows_exe" $args > "$scratch/$title.windows.out" 2> "$scratch/$title.windows.err") ||
    w_status=$?
  # shellcheck disable=SC2086
  (cd "$l" && "$linux_exe" $args > "$scratch/$title.linux.out" 2> "$scratch/$title.linux.err") || l_status=$?
  local expected
  expected=$(sed 's/$/\r/' < "$scratch/$title.linux.out" | od -An -tx1)
  local ok=1
  [ "$w_status" = "$l_status" ] || { echo "$title: status $w_status on Windows, $l_status on Linux"; ok=0; }
  [ "$(od -An -tx1 < "$scratch/$title.windows.out")" = "$expected" ] || { echo "$title: console bytes differ"; ok=0; }
  expected=$(sed 's/$/\r/' < "$scratch/$title.linux.err" | od -An -tx1)
  [ "$(od -An -tx1 < "$scratch/$title.windows.err")" = "$expected" ] || { echo "$title: warnings differ"; ok=0; }
  diff -r "$w" "$l" > /dev/null || { echo "$title: files differ"; diff -r "$w" "$l" | sed -n 1,5p; ok=0; }
  if [ "$ok" = 1 ]; then passed=$((passed + 1)); else failures=$((failures + 1)); fi
}

compare export ver1 "game.cht"
compare ver0 ver0 "classic.cht"
compare imports_work imports "game.wrk"
compare imports_text imports "list.txt"
compare mixed_case mixed_case "*.cht"
compare everything mixed_case "*"
compare subfolder subfolder "sub/game.cht"
compare subfolder_pattern subfolder "sub/*.wrk"
compare japanese_export japanese "$japanese.cht"
compare japanese_pattern japanese "*"
compare accented_export accented "$accented.cht"
compare missing empty "nothing.cht"
compare usage empty ""
compare help empty "--help"
compare version empty "--version"
compare two_arguments ver1 "game.cht game.cht"

echo "compare: $passed passed, $failures failed"
[ "$failures" = 0 ]
