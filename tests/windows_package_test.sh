#!/usr/bin/env bash
# The Windows zip: made by cpack in the build folder, it holds the program,
# the README and the manual as text, and the program needs no DLL beyond
# those Windows ships.
#   windows_package_test.sh BUILD_DIR CPACK VERSION
set -euo pipefail
build=$1
cpack=$2
version=$3
cd "$build"
"$cpack" -G ZIP > /dev/null
zip="chtconv-$version-win64.zip"
listing=$(unzip -Z1 "$zip" | sort | tr '\n' ' ')
[ "$listing" = "README.md chtconv-manual.txt chtconv.exe " ] || { echo "zip holds: $listing"; exit 1; }
unzip -p "$zip" chtconv-manual.txt | grep -q 'EXIT STATUS'
dlls=$(x86_64-w64-mingw32-objdump -p chtconv.exe | sed -n 's/^\tDLL Name: //p' | tr 'A-Z' 'a-z' | sort | tr '\n' ' ')
[ "$dlls" = "kernel32.dll msvcrt.dll " ] || { echo "chtconv.exe needs: $dlls"; exit 1; }
echo "package: 1 passed, 0 failed"
