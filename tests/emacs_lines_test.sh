#!/usr/bin/env bash
# README's Emacs line for the check, run in Emacs without a terminal
# (--batch) in a UTF-8 locale, on the shipped work file with a broken
# address line: the compilation buffer holds the warning as it reads, and
# the first error is the warning's file and line.
#   emacs_lines_test.sh CHTCONV SOURCE_DIR
# Exits 77 (skipped) where Emacs is missing.
set -euo pipefail
chtconv=$(realpath "$1")
source=$(cd "$2" && pwd)
command -v emacs > /dev/null || { echo "SKIP: emacs is not installed"; exit 77; }
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
export LC_ALL=C.UTF-8 HOME=$scratch PATH="$(dirname "$chtconv"):$PATH"
line='M-x compile RET chtconv --check game__1.wrk RET'
grep -q -F -- "$line" "$source/README.md" || { echo "README does not give: $line"; exit 1; }
cd "$scratch"
sed -e '7s/^2048/abc/' "$source/examples/game__1.wrk" > game__1.wrk
timeout 120 emacs --batch --eval '
(let ((buffer (compile "chtconv --check game__1.wrk")))
  ;; Until its last line is in: the output of a process that has ended
  ;; may still be on its way, and its sentinel writes that line after it.
  (while (not (with-current-buffer buffer
                (save-excursion
                  (goto-char (point-min))
                  (re-search-forward "^Compilation \\(finished\\|exited\\)" nil t))))
    (accept-process-output nil 0.1))
  (let ((said (with-current-buffer buffer (buffer-string))))
    (with-temp-file "said" (insert said)))
  (next-error)
  (let ((at (with-current-buffer (window-buffer) (format "%s:%d" (buffer-name) (line-number-at-pos)))))
    (with-temp-file "at" (insert at))))' > /dev/null 2>&1 ||
  { echo "emacs failed on the compile line"; exit 1; }
[ "$(cat at)" = game__1.wrk:7 ] || { echo "the first error is at $(cat at), not game__1.wrk:7"; exit 1; }
grep -q -F 'game__1.wrk:7: 数値がありません。0 として読みました。' said || { echo "the compilation buffer holds: $(cat said)"; exit 1; }
echo "README's Emacs line works"
