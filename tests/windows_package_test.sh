#!/usr/bin/env bash
# The Windows zip: made by cpack in the build folder, it holds the program
# stripped, with its manifest and version; a README for Windows users and
# the manual as text, both with CR LF line ends; and the program needs no
# DLL beyond those Windows ships (with either C runtime, msvcrt or UCRT).
#   windows_package_test.sh BUILD_DIR CPACK VERSION
set -euo pipefail
build=$1
cpack=$2
version=$3
cd "$build"
"$cpack" -G ZIP > /dev/null
zip="chtconv-$version-win64.zip"
unpacked=$(mktemp -d)
trap 'rm -rf "$unpacked"' EXIT
failures=0
fail() { echo "$1"; failures=$((failures + 1)); }

listing=$(unzip -Z1 "$zip" | sort | tr '\n' ' ')
[ "$listing" = "README.txt chtconv-manual.txt chtconv.exe " ] || fail "zip holds: $listing"
unzip -q "$zip" -d "$unpacked"

# Every line of both texts ends in CR LF.
for text in README.txt chtconv-manual.txt; do
  [ -s "$unpacked/$text" ] || { fail "$text is empty"; continue; }
  lines=$(tr -cd '\n' < "$unpacked/$text" | wc -c)
  pairs=$(grep -c $'\r$' "$unpacked/$text" || true)
  [ "$lines" -gt 0 ] && [ "$lines" = "$pairs" ] || fail "$text: $pairs of $lines lines end in CR LF"
done
grep -q 'EXIT STATUS' "$unpacked/chtconv-manual.txt" || fail "the manual has no EXIT STATUS section"
# What the README tells a Windows user.
for topic in "chtconv $version for Windows" "Dropping a file on it" "From a Command Prompt" '\*\.cht' \
             "game.cht.bak" "waits for a key"; do
  grep -q "$topic" "$unpacked/README.txt" || fail "README.txt does not say: $topic"
done

exe=$unpacked/chtconv.exe
symbols=$(x86_64-w64-mingw32-objdump -t "$exe" | grep -c '^\[' || true)
debug=$(x86_64-w64-mingw32-objdump -h "$exe" | grep -c '\.debug' || true)
[ "$symbols" = 0 ] && [ "$debug" = 0 ] || fail "chtconv.exe is not stripped: $symbols symbols, $debug debug sections"
strings "$exe" | grep -q '<longPathAware[^>]*>true</longPathAware>' || fail "no manifest declaring longPathAware"
strings "$exe" | grep -q 'level="asInvoker"' || fail "no manifest asking for asInvoker"
strings "$exe" | grep -q 'supportedOS Id="{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}"' || fail "no supported systems"
strings -el "$exe" | grep -A1 -x 'FileVersion' | grep -qx "$version" || fail "no version resource of $version"

# Only DLLs that every Windows has: the system's own and a C runtime.
while read -r dll; do
  case "$dll" in
    kernel32.dll | advapi32.dll | msvcrt.dll | ucrtbase.dll | api-ms-win-crt-*.dll) ;;
    *) fail "chtconv.exe needs $dll" ;;
  esac
done < <(x86_64-w64-mingw32-objdump -p "$exe" | sed -n 's/^\tDLL Name: //p' | tr 'A-Z' 'a-z')

[ "$failures" = 0 ] || exit 1
echo "package: 1 passed, 0 failed"
