#!/usr/bin/env bash
# The Windows zip: made by cpack in the build folder, it holds one folder
# with the program stripped, with its manifest, version and copyright; doc\
# with a README for Windows users, their manual and the licence, all with
# CR LF line ends; and the shipped examples that a Windows user converts
# (the cheat files and their text forms), which chtconv *.* run among them
# converts as they are meant to be.  Its documentation is out of reach of
# chtconv *.* run beside the program, it gives the status that cmd shows
# after a missing file, and the program needs no DLL beyond those Windows
# ships (with either C runtime, msvcrt or UCRT).
#   windows_package_test.sh BUILD_DIR CPACK VERSION SOURCE_DIR WINE_RUN
set -euo pipefail
build=$1
cpack=$2
version=$3
source=$4
wine_run=$5
cd "$build"
"$cpack" -G ZIP > /dev/null
top="chtconv-$version-windows-x64"
zip="$top.zip"
unpacked=$(mktemp -d)
trap 'rm -rf "$unpacked"' EXIT
failures=0
fail() { echo "$1"; failures=$((failures + 1)); }

examples=()
for example in "$source"/examples/*.cht "$source"/examples/*.wrk "$source"/examples/*__[0-9].txt; do
  examples+=("${example##*/}")
done
wanted=("$top/chtconv.exe" "$top/doc/LICENSE.txt" "$top/doc/MANUAL.txt" "$top/doc/README.txt")
for example in "${examples[@]}"; do wanted+=("$top/examples/$example"); done
want=$(printf '%s\n' "${wanted[@]}" | sort | tr '\n' ' ')
listing=$(unzip -Z1 "$zip" | grep -v '/$' | sort | tr '\n' ' ')
[ "$listing" = "$want" ] || fail "zip holds: $listing"
unzip -q "$zip" -d "$unpacked"
folder=$unpacked/$top
for example in "${examples[@]}"; do
  cmp "$source/examples/$example" "$folder/examples/$example" || fail "examples/$example differs from the source's"
done

# Every line of the texts ends in CR LF.
for text in README.txt MANUAL.txt LICENSE.txt; do
  [ -s "$folder/doc/$text" ] || { fail "$text is empty"; continue; }
  lines=$(tr -cd '\n' < "$folder/doc/$text" | wc -c)
  pairs=$(grep -c $'\r$' "$folder/doc/$text" || true)
  [ "$lines" -gt 0 ] && [ "$lines" = "$pairs" ] || fail "$text: $pairs of $lines lines end in CR LF"
done
tr -d '\r' < "$folder/doc/LICENSE.txt" | cmp - "$source/LICENSE" || fail "LICENSE.txt is not LICENSE"
# What the README and the manual tell a Windows user.
for topic in "chtconv $version for Windows" "Dropping a file on it" "From a Command Prompt" '\*\.cht' \
             "game.cht.bak" "waits for a key" "MANUAL.txt"; do
  grep -q "$topic" "$folder/doc/README.txt" || fail "README.txt does not say: $topic"
done
for topic in "chtconv $version for Windows: the manual" "double quotes" "waits for a key" "Exit status" \
             "hidden, system" "STATUS_CONTROL_C_EXIT" "Write error" "Read error" "does not exist" "hex display on"; do
  grep -q "$topic" "$folder/doc/MANUAL.txt" || fail "MANUAL.txt does not say: $topic"
done
grep -q -e umask -e SIGHUP -e iconv "$folder/doc/MANUAL.txt" && fail "MANUAL.txt speaks of what Linux has"

# chtconv *.* beside the program converts none of what came in the zip.
before=$(cd "$folder" && find . | sort)
(cd "$folder" && "$wine_run" ./chtconv.exe '*.*' > /dev/null 2>&1) || fail "chtconv *.* failed"
after=$(cd "$folder" && find . | sort)
[ "$before" = "$after" ] || fail "chtconv *.* in the zip's folder wrote: $(comm -13 <(echo "$before") <(echo "$after"))"

# chtconv *.* among the examples imports only the text forms of their cheat
# files: it writes nothing but the cheat files named after those (game__1.cht
# of game.cht's game__1.wrk) and their backups, and warns of nothing.
examples_before=$(cd "$folder/examples" && find . | sort)
(cd "$folder/examples" && "$wine_run" ../chtconv.exe '*.*' > /dev/null 2> "$unpacked/examples.err") ||
  fail "chtconv *.* among the examples failed"
[ -s "$unpacked/examples.err" ] && fail "chtconv *.* among the examples warned: $(cat "$unpacked/examples.err")"
while IFS= read -r made; do
  stem=${made#./}
  stem=${stem%.bak}
  stem=${stem%.cht}
  [[ $stem =~ ^(.+)__[0-9]$ ]] && [ -e "$folder/examples/${BASH_REMATCH[1]}.cht" ] ||
    fail "chtconv *.* among the examples wrote ${made#./}, of no text form of a cheat file"
done < <(comm -13 <(echo "$examples_before") <(cd "$folder/examples" && find . | sort))

# What cmd shows after a missing file is what the manuals say.
errorlevel=$(cd "$unpacked" && "$wine_run" cmd /c 'chtconv-'"$version"'-windows-x64\chtconv.exe missing.cht > nul & echo %ERRORLEVEL%' |
             tr -d '\r' || true)
[ -n "$errorlevel" ] || fail "cmd showed no %ERRORLEVEL%"
grep -q -F "%ERRORLEVEL% is $errorlevel in cmd" "$folder/doc/MANUAL.txt" ||
  fail "MANUAL.txt does not say that %ERRORLEVEL% is $errorlevel in cmd after a missing file"
grep -q -F "%ERRORLEVEL% at $errorlevel" "$folder/doc/README.txt" ||
  fail "README.txt does not say that a missing file leaves %ERRORLEVEL% at $errorlevel"

exe=$folder/chtconv.exe
symbols=$(x86_64-w64-mingw32-objdump -t "$exe" | grep -c '^\[' || true)
debug=$(x86_64-w64-mingw32-objdump -h "$exe" | grep -c '\.debug' || true)
[ "$symbols" = 0 ] && [ "$debug" = 0 ] || fail "chtconv.exe is not stripped: $symbols symbols, $debug debug sections"
# The program's strings are kept in files: grep -q ends its reading at the
# first match, and a writer still writing into the pipe would die of SIGPIPE.
strings "$exe" > "$unpacked/strings"
strings -el "$exe" > "$unpacked/wide-strings"
grep -q '<longPathAware[^>]*>true</longPathAware>' "$unpacked/strings" || fail "no manifest declaring longPathAware"
grep -q 'level="asInvoker"' "$unpacked/strings" || fail "no manifest asking for asInvoker"
grep -q 'supportedOS Id="{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}"' "$unpacked/strings" || fail "no supported systems"
grep -A1 -x 'FileVersion' "$unpacked/wide-strings" | grep -qx "$version" || fail "no version resource of $version"
copyright=$(sed -n '3p' "$source/LICENSE")
grep -A1 -x 'LegalCopyright' "$unpacked/wide-strings" | grep -qxF "$copyright" || fail "no copyright in the version resource"

# Only DLLs that every Windows has: the system's own and a C runtime.
while read -r dll; do
  case "$dll" in
    kernel32.dll | advapi32.dll | msvcrt.dll | ucrtbase.dll | api-ms-win-crt-*.dll) ;;
    *) fail "chtconv.exe needs $dll" ;;
  esac
done < <(x86_64-w64-mingw32-objdump -p "$exe" | sed -n 's/^\tDLL Name: //p' | tr 'A-Z' 'a-z')

[ "$failures" = 0 ] || exit 1
echo "package: 1 passed, 0 failed"
