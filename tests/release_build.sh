#!/usr/bin/env bash
# Configures and builds the release preset as README builds it, in a folder
# of the test build's own, for the tests of what that build installs and
# packages.  Its output is shown only when it fails.
#   release_build.sh SOURCE_DIR RELEASE_DIR CMAKE
set -euo pipefail
source=$1
release=$2
cmake=$3
mkdir -p "$release"
log=$release/build.log
cd "$source"
if ! { "$cmake" --preset release -B "$release" && "$cmake" --build "$release"; } > "$log" 2>&1; then
  cat "$log"
  exit 1
fi
echo "built the release preset in $release"
