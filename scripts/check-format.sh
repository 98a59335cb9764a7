#!/usr/bin/env bash
# Checks the C++ lines this branch changes, and any uncommitted changes, against
# .clang-format; lines nobody touched keep their layout, and a moved file counts
# only for the lines that changed in the move. Changes are counted from the
# merge base with origin/main (or main), or from the commit given as the first
# argument; on main itself only uncommitted changes are checked. Prints the
# wanted layout as a diff and exits 1 when a changed line is off.
set -euo pipefail
cd "$(dirname "$0")/.."

if ! git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    echo "check-format: not a git checkout; nothing to compare with" >&2
    exit 0
fi

base="${1:-}"
if [ -z "$base" ]; then
    base=HEAD
    for upstream in origin/main main; do
        git rev-parse -q --verify "$upstream^{commit}" >/dev/null || continue
        if fork=$(git merge-base HEAD "$upstream" 2>/dev/null); then
            base=$fork
        else
            echo "check-format: no common history with $upstream (shallow clone?); checking uncommitted changes only" >&2
        fi
        break
    done
fi

changes=$(git diff -M -U0 --no-color --no-ext-diff --src-prefix=a/ --dst-prefix=b/ --diff-filter=AMR "$base" -- src tests bench)
wanted=$(printf '%s\n' "$changes" | clang-format-diff -p1 -regex '.*\.(c|h|cpp|hpp)')
if [ -n "$wanted" ]; then
    printf '%s\n' "$wanted"
    echo "check-format: changed lines differ from .clang-format (fix with: git clang-format $(git rev-parse --short "$base"))" >&2
    exit 1
fi
echo "check-format: changed lines since $(git rev-parse --short "$base") follow .clang-format"
