#!/usr/bin/env bash
# Runs every benchmark of a build tree: scripts/run-bench.sh build
set -euo pipefail
build="${1:-build}"
for bench in "$build"/bench/*; do
    [ -x "$bench" ] && [ -f "$bench" ] || continue
    echo "== $(basename "$bench")"
    "$bench"
done
for script in bench/*.sh; do
    [ -f "$script" ] || continue
    echo "== $(basename "$script")"
    bash "$script" "$build"
done
