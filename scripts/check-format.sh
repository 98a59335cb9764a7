#!/usr/bin/env bash
# Checks every C++ file under src, tests and bench against .clang-format and
# prints the files that are off. Fix with: scripts/check-format.sh --fix
set -euo pipefail
cd "$(dirname "$0")/.."

files() {
    if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
        git ls-files -z --cached --others --exclude-standard -- src tests bench
    else
        find src tests bench -type f -print0
    fi | grep -zE '\.(c|h|cpp|hpp)$'
}

if [ "${1:-}" = "--fix" ]; then
    files | xargs -0 -r -P "$(nproc)" -n 20 clang-format -i
    exit 0
fi

# clang-format names each file that is off as "path:line:col: error: ...".
off=$(files | xargs -0 -r -P "$(nproc)" -n 20 clang-format --dry-run --Werror 2>&1 |
    sed -nE 's/^([^:]+\.(c|h|cpp|hpp)):[0-9]+:[0-9]+: error:.*/\1/p' | sort -u || true)
if [ -n "$off" ]; then
    printf '%s\n' "$off"
    echo "check-format: $(printf '%s\n' "$off" | wc -l) files differ from .clang-format (fix with: scripts/check-format.sh --fix)" >&2
    exit 1
fi
echo "check-format: every file follows .clang-format"
