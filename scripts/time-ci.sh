#!/usr/bin/env bash
# Times what CI does (.ci/run: deps, format check, build, tests) on a fresh
# clone of the committed tree, held to a number of cores, and prints the build
# and the test times apart.
#   scripts/time-ci.sh [--cores N] [--cold|--warm] [--build-only] [--keep]
# --cold  builds with an empty compiler cache of its own (the first build on a
#         new machine); --warm (the default) uses the user's cache, as CI does
#         after a session built the same tree on the same machine.
set -euo pipefail

cores=2
mode=warm
keep=0
build_only=0
while [ $# -gt 0 ]; do
    case "$1" in
        --cores) cores=$2; shift ;;
        --cold) mode=cold ;;
        --warm) mode=warm ;;
        --keep) keep=1 ;;
        --build-only) build_only=1 ;;
        *) echo "usage: $0 [--cores N] [--cold|--warm] [--build-only] [--keep]" >&2; exit 2 ;;
    esac
    shift
done

source_root=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/glimra-time-ci.XXXXXX")
# Open to other users, as a CI checkout is: some tests run the built tool as another user.
chmod 755 "$work"
cleanup() { [ "$keep" = 1 ] || rm -rf "$work"; }
trap cleanup EXIT

git clone -q --no-hardlinks "$source_root" "$work/clone"
commit=$(git -C "$work/clone" rev-parse --short HEAD)
if [ "$mode" = cold ]; then
    export CCACHE_DIR="$work/ccache"
    mkdir -p "$CCACHE_DIR"
fi
cpus=$(seq -s, 0 $((cores - 1)))
pin=(taskset -c "$cpus")

now() { date +%s.%N; }
elapsed() { awk -v a="$1" -v b="$2" 'BEGIN { s = b - a; printf "%d min %04.1f s", s / 60, s - 60 * int(s / 60) }'; }

cd "$work/clone"
t0=$(now)
"${pin[@]}" scripts/install-deps.sh
"${pin[@]}" scripts/check-format.sh
"${pin[@]}" /usr/bin/time -o "$work/build.cpu" -f "%U %S" make build JOBS="$cores" >"$work/build.log" 2>&1 ||
    { tail -40 "$work/build.log"; exit 1; }
t1=$(now)
cpu=$(awk '{ printf "%.1f min (user %.1f, system %.1f)", ($1 + $2) / 60, $1 / 60, $2 / 60 }' "$work/build.cpu")
if [ "$build_only" = 1 ]; then
    echo "time-ci: commit $commit, $cores cores ($cpus), $mode cache, $(date -u +%Y-%m-%d)"
    echo "time-ci: deps, format check and build: $(elapsed "$t0" "$t1")"
    echo "time-ci: CPU time of the build:        $cpu"
    exit 0
fi
status=0
"${pin[@]}" make test JOBS="$cores" >"$work/test.log" 2>&1 || status=$?
t2=$(now)
grep -E "tests passed|tests failed" "$work/test.log" | tail -n 1 || true

echo "time-ci: commit $commit, $cores cores ($cpus), $mode cache, $(date -u +%Y-%m-%d)"
echo "time-ci: deps, format check and build: $(elapsed "$t0" "$t1")"
echo "time-ci: CPU time of the build:        $cpu"
echo "time-ci: tests:                        $(elapsed "$t1" "$t2")"
echo "time-ci: all:                          $(elapsed "$t0" "$t2")"
if [ "$status" -ne 0 ]; then
    echo "time-ci: the tests failed (log: $work/test.log)" >&2
    keep=1
    exit "$status"
fi
