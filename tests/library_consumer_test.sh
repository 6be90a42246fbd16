#!/usr/bin/env bash
# The formats library as its users have it: installed into a scratch prefix
# (the component `dev` alone), the example program built against it once
# with find_package and once with pkg-config, and run on the shipped
# example; then a shared build of the library, whose exported symbols must
# be the interface's and nothing else, with the example linked against it.
#   library_consumer_test.sh BUILD_DIR SOURCE_DIR CXX
# Exits 77 (skipped) where a tool it needs is missing.
set -euo pipefail
build=$1
source=$2
cxx=$3
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
expected="$source/tests/fixtures/list_cheats_game.txt"
for tool in pkg-config nm "$cxx"; do
  if ! command -v "$tool" > /dev/null; then
    echo "SKIP: $tool is not installed"
    exit 77
  fi
done
# A step's output, shown only when it fails.
quietly() {
  "$@" > "$scratch/step.log" 2>&1 || { cat "$scratch/step.log"; echo "failed: $*"; return 1; }
}

cmake --install "$build" --prefix "$scratch/prefix" --component dev > /dev/null
test -f "$scratch/prefix/include/chtconv/cheat_file.h"
for file in chtconvConfig.cmake chtconvConfigVersion.cmake chtconvTargets.cmake chtconv.pc libchtconv.a; do
  test -n "$(find "$scratch/prefix" -name "$file")" || { echo "not installed: $file"; exit 1; }
done
# The program is not part of the library's component.
test ! -e "$scratch/prefix/bin"

# find_package(chtconv), from the prefix.
cmake -S "$source/examples" -B "$scratch/with-cmake" -G Ninja -DCMAKE_CXX_COMPILER="$cxx" \
      -DCMAKE_PREFIX_PATH="$scratch/prefix" -DCMAKE_CXX_FLAGS="-Wall -Wextra -Wpedantic -Werror" > /dev/null
quietly cmake --build "$scratch/with-cmake"
"$scratch/with-cmake/list_cheats" "$source/examples/game.cht" > "$scratch/with-cmake.txt"
cmp "$scratch/with-cmake.txt" "$expected"

# pkg-config, from the prefix.
pc_dir=$(dirname "$(find "$scratch/prefix" -name chtconv.pc)")
flags=$(PKG_CONFIG_PATH="$pc_dir" pkg-config --cflags --libs chtconv)
# shellcheck disable=SC2086 # the flags are words
quietly "$cxx" -std=c++20 -Wall -Wextra -Wpedantic -Werror "$source/examples/list_cheats.cc" $flags \
        -o "$scratch/with-pkg-config"
"$scratch/with-pkg-config" "$source/examples/game.cht" > "$scratch/with-pkg-config.txt"
cmp "$scratch/with-pkg-config.txt" "$expected"

# The shared library, built on its own.
cmake -S "$source" -B "$scratch/shared-build" -G Ninja -DCMAKE_CXX_COMPILER="$cxx" -DBUILD_SHARED_LIBS=ON \
      -DCHTCONV_BUILD_TESTS=OFF -DCMAKE_BUILD_TYPE=Release > /dev/null
# The library, and the texts its package carries.
quietly cmake --build "$scratch/shared-build" --target chtconv_formats chtconv_manual
cmake --install "$scratch/shared-build" --prefix "$scratch/shared" --component dev > /dev/null
library=$(find "$scratch/shared" -name 'libchtconv.so.*.*')
test -n "$library"
readelf -d "$library" | grep 'SONAME.*libchtconv\.so\.1' > /dev/null

# The installed headers name nothing of the program's parallel parse, nor
# the renderers beneath the whole-file calls.
if grep -rEn 'WorkFileStart|TextListStart|ends_between_blocks|begins_with_plain_separator|last_part_start|BlockIndex|render_work_block|render_text_line' \
     "$scratch/shared/include"; then
  echo "installed headers name internal parts (above)"
  exit 1
fi

# Every exported symbol is a name of the interface, and each of them is.
interface='^(chtconv::v1::(decode_header|encode_header|record_size|records_held|decode_record|encode_record|record_name'
interface+='|trim_name_tail|render_work_file_head|width_code_to_byte_count|byte_count_to_width_code'
interface+='|WorkFileReader::(WorkFileReader|~WorkFileReader|feed|finish)'
interface+='|TextListReader::(TextListReader|~TextListReader|feed|finish)'
interface+='|library_version|decode_cheat_file|cheat_file_of|encode_cheat_file|encoded_size|as_exported|append_work_file'
interface+='|append_text_list|read_work_file|read_text_list|utf8_from_cp932|cp932_from_utf8|name_text|set_name'
interface+='|finding_sentence|left_out_sentence)(\[abi:cxx11\])?\('
interface+='|chtconv_(version|free|decode_cheat_file|encode_cheat_file|render_work_file|render_text_list|read_work_file'
interface+='|read_text_list|reader_new|reader_feed|reader_finish|reader_free|finding_sentence|utf8_from_cp932'
interface+='|cp932_from_utf8|set_name_v0|set_name_v1|left_out_sentence)$)'
nm -D --defined-only -C "$library" | awk '$2 != "A" { $1 = ""; $2 = ""; sub(/^  /, ""); print }' \
  | sed 's/@@*CHTCONV_1$//' > "$scratch/symbols"
if grep -Ev "$interface" "$scratch/symbols"; then
  echo "exported beyond the interface (above)"
  exit 1
fi
for name in decode_header records_held 'WorkFileReader::feed' 'TextListReader::finish' append_text_list \
            decode_cheat_file read_work_file; do
  grep -q "^chtconv::v1::$name(" "$scratch/symbols" || { echo "not exported: $name"; exit 1; }
done
for name in chtconv_decode_cheat_file chtconv_free chtconv_reader_feed; do
  grep -qx "$name" "$scratch/symbols" || { echo "not exported: $name"; exit 1; }
done

cmake -S "$source/examples" -B "$scratch/with-shared" -G Ninja -DCMAKE_CXX_COMPILER="$cxx" \
      -DCMAKE_PREFIX_PATH="$scratch/shared" > /dev/null
quietly cmake --build "$scratch/with-shared"
readelf -d "$scratch/with-shared/list_cheats" | grep 'NEEDED.*libchtconv\.so\.1' > /dev/null
"$scratch/with-shared/list_cheats" "$source/examples/game.cht" > "$scratch/with-shared.txt"
cmp "$scratch/with-shared.txt" "$expected"
echo "built and ran against the installed library, static and shared"
