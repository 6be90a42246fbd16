#!/usr/bin/env bash
# Installs the build into a scratch prefix, checks the manual page and the
# copyright file, builds the Debian packages (chtconv and libchtconv-dev),
# checks what they hold and what lintian says of them where it is
# installed, and runs the packaged program on the shipped example.
#   install_test.sh BUILD_DIR SOURCE_DIR CPACK
set -euo pipefail
build=$1
source=$2
cpack=$3
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
trap 'echo "install_test.sh:$LINENO: failed: $BASH_COMMAND"' ERR
failures=0
fail() { echo "$1"; failures=$((failures + 1)); }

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

# The copyright file is LICENSE in Debian's machine-readable form: the
# header, then the licence with its lines indented and its blank lines as
# " .".  Read back, it gives LICENSE's copyright line and text exactly.
copyright="$scratch/prefix/share/doc/chtconv/copyright"
head -6 "$copyright" > "$scratch/copyright.head"
printf '%s\n' 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' 'Upstream-Name: chtconv' '' \
  'Files: *' "Copyright: $(sed -n '3s/^Copyright (c) //p' "$source/LICENSE")" 'License: Expat' > "$scratch/copyright.want"
cmp "$scratch/copyright.head" "$scratch/copyright.want" || fail "copyright file header: $(cat "$scratch/copyright.head")"
tail -n +7 "$copyright" | sed -e 's/^ \.$//' -e 's/^ //' > "$scratch/licence.read"
tail -n +5 "$source/LICENSE" > "$scratch/licence.want"
cmp "$scratch/licence.read" "$scratch/licence.want" || fail "the copyright file's licence text is not LICENSE's"

# The Debian packages: their metadata and what they install.
"$cpack" -G DEB --config "$build/CPackConfig.cmake" -B "$scratch/package" > "$scratch/cpack.out" 2>&1 ||
  { cat "$scratch/cpack.out"; exit 1; }
program_package=$scratch/package/chtconv_0.21_$(dpkg --print-architecture).deb
dev_package=$scratch/package/libchtconv-dev_0.21_$(dpkg --print-architecture).deb
test -f "$program_package"
test -f "$dev_package"
for package in "$program_package" "$dev_package"; do
  test "$(dpkg-deb -f "$package" Version)" = 0.21
  test "$(dpkg-deb -f "$package" Architecture)" = "$(dpkg --print-architecture)"
  maintainer=$(dpkg-deb -f "$package" Maintainer)
  [ "$maintainer" = "chtconv maintainers <maintainers@chtconv.invalid>" ] || fail "$package: maintainer $maintainer"
done
field_is() {
  local value
  value=$(dpkg-deb -f "$1" "$2")
  [ "$value" = "$3" ] || fail "$(basename "$1"): $2 is $value, not $3"
}
field_is "$program_package" Package chtconv
field_is "$program_package" Section utils
field_is "$dev_package" Package libchtconv-dev
field_is "$dev_package" Section libdevel
dpkg-deb -f "$program_package" Depends | grep libc6 > /dev/null

files_of() { dpkg-deb -c "$1" | awk '$1 !~ /^d/ { print $6 }' | sort | tr '\n' ' '; }
# The examples a user converts: the cheat files and their text forms.
examples=$(cd "$source/examples" && ls -- *.cht *.wrk *__[0-9].txt)
listing=$(files_of "$program_package")
# shellcheck disable=SC2086 # the names are words
want=$({ printf '%s\n' ./usr/bin/chtconv ./usr/share/doc/chtconv/copyright ./usr/share/man/man1/chtconv.1.gz
         printf './usr/share/doc/chtconv/examples/%s\n' $examples
         # The page, where the build made it (with emscripten).
         if [ -f "$build/web/chtconv.html" ]; then echo ./usr/share/chtconv/chtconv.html; fi; } | sort | tr '\n' ' ')
[ "$listing" = "$want" ] || fail "chtconv holds: $listing"
dpkg-deb -x "$program_package" "$scratch/root"
cmp "$scratch/root/usr/share/doc/chtconv/copyright" "$copyright" || fail "the package's copyright file differs"
for example in $examples; do
  cmp "$source/examples/$example" "$scratch/root/usr/share/doc/chtconv/examples/$example" ||
    fail "the packaged example $example differs"
done
sections=$(readelf -S -W "$scratch/root/usr/bin/chtconv" | grep -c -e ' \.symtab ' -e ' \.debug_' || true)
[ "$sections" = 0 ] || fail "the packaged program is not stripped: $sections symbol or debug sections"

# The library's package holds its development files once the source has
# the library's headers; until then only its copyright file.
listing=$(files_of "$dev_package")
if [ -d "$source/include/chtconv" ]; then
  for wanted in '\./usr/include/chtconv/[^ ]*\.h ' '\./usr/lib/\([^ ]*/\)\?libchtconv\.\(a\|so\)[^ ]* ' \
                '\./usr/\(lib\|share\)/\([^ ]*/\)\?cmake/[^ ]*[Cc]onfig\.cmake ' \
                '\./usr/\(lib\|share\)/\([^ ]*/\)\?pkgconfig/chtconv\.pc ' '\./usr/share/doc/libchtconv-dev/copyright '; do
    grep -q "$wanted" <<< "$listing " || fail "libchtconv-dev lacks $wanted: $listing"
  done
else
  [ "$listing" = "./usr/share/doc/libchtconv-dev/copyright " ] || fail "libchtconv-dev holds: $listing"
fi

# Each package has a summary of its own, and the library's description
# names what the package holds: the static library, or the shared one only
# where the package holds it.
summary_program=$(dpkg-deb -f "$program_package" Description | sed -n 1p)
summary_dev=$(dpkg-deb -f "$dev_package" Description | sed -n 1p)
[ "$summary_program" != "$summary_dev" ] || fail "both packages have the summary: $summary_dev"
description_dev=$(dpkg-deb -f "$dev_package" Description | tr '\n' ' ')
description_said() { grep -q -i -e "$1" <<< "$description_dev" || fail "libchtconv-dev's description does not say: $1"; }
description_said headers
description_said 'CMake package'
description_said pkg-config
if grep -q '/libchtconv\.so' <<< "$listing"; then
  description_said 'shared library'
else
  grep -q -i shared <<< "$description_dev" && fail "libchtconv-dev's description speaks of a shared library"
fi
if grep -q '/libchtconv\.a ' <<< "$listing "; then description_said 'static library'; fi
description_said 'example program'
for example in CMakeLists.txt list_cheats.cc set_value.cc; do
  grep -q "\./usr/share/doc/libchtconv-dev/examples/$example " <<< "$listing " ||
    fail "libchtconv-dev lacks the example program's $example"
done
# The static library is machine code alone: link-time bytecode would link
# only with the compiler, of the version, that made it.
dpkg-deb -x "$dev_package" "$scratch/dev-root"
while IFS= read -r archive; do
  without_code=$(size "$archive" | awk 'NR > 1 && $1 == 0 { print $6 }')
  [ -z "$without_code" ] || fail "${archive#"$scratch/dev-root"} holds no machine code in: $without_code"
  bytecode=$(readelf -S -W "$archive" | grep -c ' \.gnu\.lto_\| \.llvm\.lto\|\.llvmbc' || true)
  [ "$bytecode" = 0 ] || fail "${archive#"$scratch/dev-root"} holds $bytecode sections of link-time bytecode"
done < <(find "$scratch/dev-root" -name '*.a')

# lintian, where it is installed, finds no error or warning beyond these:
#  - no-changelog: the project's history is its version control; it keeps
#    no release notes that a changelog.gz could be made of;
#  - empty-binary-package: libchtconv-dev until the library's files exist.
if command -v lintian > /dev/null; then
  accepted='no-changelog'
  [ -d "$source/include/chtconv" ] || accepted="$accepted|empty-binary-package"
  lintian --tag-display-limit 0 "$program_package" "$dev_package" > "$scratch/lintian.out" 2> /dev/null || true
  unexpected=$(grep -E '^[EW]: ' "$scratch/lintian.out" | grep -v -E "^[EW]: [^ ]+ (($accepted)( |$))" || true)
  [ -z "$unexpected" ] || fail "lintian: $unexpected"
else
  echo "lintian is not installed: the packages are not checked by it"
fi

# The installed program makes the shipped examples' text forms, byte for byte.
mkdir "$scratch/run"
cp "$source/examples/game.cht" "$source/examples/classic.cht" "$scratch/run/"
(cd "$scratch/run" && "$scratch/root/usr/bin/chtconv" '*.cht' > console)
for made in game__1.wrk game__1.txt classic__0.wrk classic__0.txt; do
  cmp "$scratch/run/$made" "$source/examples/$made" || fail "$made differs from the example"
done
[ "$failures" = 0 ] || exit 1
echo "installed, packaged and ran"
