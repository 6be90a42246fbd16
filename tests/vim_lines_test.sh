#!/usr/bin/env bash
# README's Vim lines, run in Vim without a terminal (-es) in a UTF-8
# locale, as on a user's UTF-8 system, on the shipped work file with a
# CP932 name and a broken address line:
#  - the line that opens a work file reads its name as CP932 and its line
#    ends as CR LF, and writes a name typed in back as CP932 with CR LF;
#  - the quickfix line's first entry is the warning's file and line, with
#    its text decoded as chtconv's own standard error decodes from CP932.
#   vim_lines_test.sh CHTCONV SOURCE_DIR
# Exits 77 (skipped) where Vim, or the features the lines need, are missing.
set -euo pipefail
chtconv=$1
source=$2
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failures=0
fail() { echo "$1"; failures=$((failures + 1)); }
skip() { echo "SKIP: $1"; exit 77; }

command -v vim > /dev/null || skip "vim is not installed"
command -v iconv > /dev/null || skip "iconv is not installed"
export LC_ALL=C.UTF-8 HOME=$scratch PATH="$(dirname "$chtconv"):$PATH"
# Vim as its users have it (-N: not vi-compatible, as any vimrc or
# defaults.vim makes it), no viminfo, no terminal.
run_vim() { vim -N -es -i NONE "$@" < /dev/null; }
run_vim -c 'if has("quickfix") && has("iconv") && &encoding ==# "utf-8" | qall! | else | cquit | endif' ||
  skip "this vim lacks quickfix or iconv, or the locale C.UTF-8 is not installed"

open_line="vim -c 'e ++enc=cp932' game__1.wrk"
quickfix_line="vim --cmd 'set makeencoding=cp932' -q <(chtconv game__1.wrk 2>&1 >/dev/null)"
check_settings='set makeprg=chtconv\ --check\ %:S errorformat=%f:%l:\ %m,%f:\ %m makeencoding=cp932'
check_line="vim -c 'e ++enc=cp932' -c '$check_settings' -c make game__1.wrk"
for line in "$open_line" "$quickfix_line" "$check_line"; do
  grep -q -F -- "$line" "$source/README.md" || fail "README does not give: $line"
done

# The example's first name as CP932 (体力), and its address line broken.
cd "$scratch"
name=$(printf '\x91\xcc\x97\xcd')
typed=$(printf '\x96\xb3\x93\x47')
LC_ALL=C sed -e "6s/^Lives/$name/" -e '7s/^2048/abc/' "$source/examples/game__1.wrk" > game__1.wrk
cp game__1.wrk broken.wrk
LC_ALL=C sed -e "6s/^$name/$typed/" broken.wrk > want.wrk

# The open line: the name read as 体力, CP932 and DOS line ends kept, and
# 無敵 typed in over it written as CP932 with CR LF.
run_vim -c 'e ++enc=cp932' -c 'call writefile([getline(6), &fileencoding, &fileformat], "opened")' \
  -c 'call setline(6, "無敵")' -c 'wq' game__1.wrk || fail "vim failed on the open line"
printf '%s\n' 体力 cp932 dos | cmp -s - opened || fail "the open line read: $(tr '\n' ' ' < opened)"
cmp -s game__1.wrk want.wrk || fail "the open line wrote: $(od -c game__1.wrk | sed -n 7,9p)"

# The quickfix line: its first entry against chtconv's own first warning.
cp broken.wrk game__1.wrk
warning=$(chtconv game__1.wrk 2>&1 > /dev/null | sed -n 1p | iconv -f CP932 -t UTF-8)
[ -n "$warning" ] || fail "the broken work file gave no warning"
printf '%s\n' "${warning%%:*}" "$(cut -d: -f2 <<< "$warning")" "$(cut -d: -f3- <<< "$warning" | sed 's/^ *//')" > want.entry
cp broken.wrk game__1.wrk
run_vim --cmd 'set makeencoding=cp932' -q <(chtconv game__1.wrk 2>&1 >/dev/null) \
  -c 'let e = getqflist()[0]' -c 'call writefile([bufname(e.bufnr), e.lnum, trim(e.text)], "entry")' -c 'qall!' ||
  fail "vim failed on the quickfix line"
cmp -s entry want.entry || fail "the quickfix line's first entry: $(tr '\n' '|' < entry), not $(tr '\n' '|' < want.entry)"

# The check line: the same first entry, from the file being edited, and
# the work file alone in the folder after it (nothing written).
cp broken.wrk game__1.wrk
mkdir checked && cp broken.wrk checked/game__1.wrk
(cd checked && run_vim -c 'e ++enc=cp932' -c "$check_settings" -c 'silent make' -c 'let e = getqflist()[0]' \
  -c 'call writefile([bufname(e.bufnr), e.lnum, trim(e.text)], "../entry")' -c 'qall!' game__1.wrk > /dev/null) ||
  fail "vim failed on the check line"
cmp -s entry want.entry || fail "the check line's first entry: $(tr '\n' '|' < entry), not $(tr '\n' '|' < want.entry)"
[ "$(ls checked)" = game__1.wrk ] || fail "the check line left: $(ls checked | tr '\n' ' ')"

[ "$failures" = 0 ] || exit 1
echo "README's Vim lines work"
