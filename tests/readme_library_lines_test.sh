#!/usr/bin/env bash
# README's lines for using the library, run as written: its commands (the
# indented lines of its section on the library) in a scratch folder that
# has the release build at build/release and the examples at examples,
# with HOME a scratch folder of its own.  They build the example program
# once through the CMake package and once through pkg-config, and each
# build lists the shipped example's cheats.
#   readme_library_lines_test.sh RELEASE_DIR SOURCE_DIR
# Exits 77 (skipped) where a tool the lines call is missing.
set -euo pipefail
release=$1
source=$2
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
expected="$source/tests/fixtures/list_cheats_game.txt"
for tool in pkg-config gcc c++; do
  if ! command -v "$tool" > /dev/null; then
    echo "SKIP: $tool is not installed"
    exit 77
  fi
done

# The indented lines of the section, outside its fenced code.
awk '/^## / { inside = ($0 == "## Using the formats from your program") }
     inside && /^```/ { fenced = !fenced; next }
     inside && !fenced && /^    [^ ]/ { sub(/^    /, ""); print }' "$source/README.md" > "$scratch/lines.sh"
for wanted in 'cmake --install build/release --prefix "$HOME/.local" --component dev' 'pkg-config --cflags --libs chtconv' \
              '-DCMAKE_PREFIX_PATH="$HOME/.local"'; do
  grep -q -F -e "$wanted" "$scratch/lines.sh" || { echo "README's library section has no line of: $wanted"; exit 1; }
done
mkdir -p "$scratch/home" "$scratch/tree/build"
ln -s "$release" "$scratch/tree/build/release"
ln -s "$source/examples" "$scratch/tree/examples"
if ! (cd "$scratch/tree" && env -u PKG_CONFIG_PATH HOME="$scratch/home" bash -e -u -x "$scratch/lines.sh") \
       > "$scratch/run.log" 2>&1 < /dev/null; then
  cat "$scratch/run.log"
  echo "README's library lines failed (above)"
  exit 1
fi

built=0
while IFS= read -r program; do
  "$program" "$source/examples/game.cht" | cmp - "$expected" || { echo "${program#"$scratch/tree/"} lists otherwise"; exit 1; }
  built=$((built + 1))
done < <(find "$scratch/tree" -name list_cheats -type f)
[ "$built" = 2 ] || { echo "README's lines built $built example programs, not 2"; cat "$scratch/run.log"; exit 1; }
echo "README's library lines work as written"
