#!/usr/bin/env bash
# Checks the C++ files changed against .clang-format: those changed since the given revision, or
# else since the merge base with origin/main when there is one, or else by the last commit, and
# those changed and not yet committed. Prints what would change and fails when anything would.
set -euo pipefail
cd "$(dirname "$0")/.."
if [ $# -gt 0 ]; then
    base=$1
elif git rev-parse -q --verify origin/main >/dev/null && [ "$(git merge-base HEAD origin/main)" != "$(git rev-parse HEAD)" ]; then
    base=$(git merge-base HEAD origin/main)
else
    base=$(git rev-parse -q --verify HEAD~1 || git hash-object -t tree /dev/null)
fi
mapfile -t files < <(git diff --name-only --diff-filter=ACMR "$base" -- '*.cpp' '*.h'; git ls-files --others --exclude-standard -- '*.cpp' '*.h')
if [ ${#files[@]} -eq 0 ]; then
    echo "no C++ file changed since $(git rev-parse --short "$base")"
    exit 0
fi
clang-format --dry-run --Werror "${files[@]}"
echo "${#files[@]} changed C++ files formatted as .clang-format says"
