#!/usr/bin/env bash
# Installs the build into a scratch prefix, checks the manual page, builds
# the Debian package, unpacks it into a scratch root and runs the installed
# program on the shipped example.
#   install_test.sh BUILD_DIR SOURCE_DIR CPACK
set -euo pipefail
build=$1
source=$2
cpack=$3
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

cmake --install "$build" --prefix "$scratch/prefix" > /dev/null
test -x "$scratch/prefix/bin/chtconv"
manual="$scratch/prefix/share/man/man1/chtconv.1.gz"
test -f "$manual"

# The manual page renders without a single warning.
zcat "$manual" | groff -ww -z -man 2> "$scratch/groff.err"
if [ -s "$scratch/groff.err" ]; then cat "$scratch/groff.err"; exit 1; fi
if command -v man > /dev/null; then
  MANWIDTH=80 man --warnings -l "$manual" > "$scratch/manual.txt" 2> "$scratch/man.err"
  if [ -s "$scratch/man.err" ]; then cat "$scratch/man.err"; exit 1; fi
  grep -q 'EXIT STATUS' "$scratch/manual.txt"
fi

# The Debian package: its metadata and what it installs.
"$cpack" -G DEB --config "$build/CPackConfig.cmake" -B "$scratch/package" > /dev/null
package=$(ls "$scratch"/package/chtconv_*.deb)
test "$(dpkg-deb -f "$package" Package)" = chtconv
test "$(dpkg-deb -f "$package" Version)" = 0.21
test "$(dpkg-deb -f "$package" Architecture)" = "$(dpkg --print-architecture)"
dpkg-deb -f "$package" Depends | grep -q libc6
dpkg-deb -x "$package" "$scratch/root"
test -f "$scratch/root/usr/share/man/man1/chtconv.1.gz"

# The installed program makes the shipped examples' text forms, byte for byte.
mkdir "$scratch/run"
cp "$source/examples/game.cht" "$source/examples/classic.cht" "$scratch/run/"
(cd "$scratch/run" && "$scratch/root/usr/bin/chtconv" '*.cht' > console)
for made in game__1.wrk game__1.txt classic__0.wrk classic__0.txt; do
  cmp "$scratch/run/$made" "$source/examples/$made"
done
echo "installed, packaged and ran"
