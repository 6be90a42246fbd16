#!/usr/bin/env bash
# README's Git pre-commit hook, taken from README as written and installed
# in a fresh repository: a commit of a work file that the check finds
# broken is refused, one of a clean work file goes through.
#   check_hook_test.sh CHTCONV SOURCE_DIR
# Exits 77 (skipped) where Git is missing.
set -euo pipefail
chtconv=$(realpath "$1")
source=$(cd "$2" && pwd)
command -v git > /dev/null || { echo "SKIP: git is not installed"; exit 77; }
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
export HOME=$scratch PATH="$(dirname "$chtconv"):$PATH" GIT_CONFIG_NOSYSTEM=1
# The indented block that begins with the hook's first line.
hook=$(awk '/^    #!\/bin\/sh$/ { on = 1 } on && /^$/ { exit } on { print substr($0, 5) }' "$source/README.md")
[ -n "$hook" ] || { echo "README gives no pre-commit hook"; exit 1; }
cd "$scratch"
git init -q repo && cd repo
git config user.email t@example.invalid && git config user.name t
printf '%s\n' "$hook" > .git/hooks/pre-commit && chmod +x .git/hooks/pre-commit
sed -e '7s/^2048/abc/' "$source/examples/game__1.wrk" > game__1.wrk
git add game__1.wrk
if git commit -q -m broken > /dev/null 2>&1; then echo "the hook let a broken work file be committed"; exit 1; fi
cp "$source/examples/game__1.wrk" game__1.wrk
git add game__1.wrk
git commit -q -m clean > /dev/null || { echo "the hook refused a clean work file"; exit 1; }
[ "$(git ls-files)" = game__1.wrk ] || { echo "the check left files: $(git status --short)"; exit 1; }
echo "README's pre-commit hook works"
