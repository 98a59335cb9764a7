#!/usr/bin/env bash
# Still-capture benchmark on throwaway X displays of 1920x1080 and 3840x2160,
# beside scrot and maim on the same display:
#   bash bench/capture-vs-peers.sh [build-dir]
set -uo pipefail
build="${1:-build}"
bench="$build/bench/CaptureBench"
if [ ! -x "$bench" ]; then
    echo "capture-vs-peers: $bench is not built" >&2
    exit 1
fi

run_on_display() {
    local size="$1" root displayfile xvfb wm status
    root=$(mktemp -d "${TMPDIR:-/tmp}/glimra-bench.XXXXXX")
    displayfile="$root/display"
    Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp +extension RANDR 3>"$displayfile" 2>"$root/xvfb.log" &
    xvfb=$!
    for _ in $(seq 1 100); do
        [ -s "$displayfile" ] && break
        sleep 0.05
    done
    if [ ! -s "$displayfile" ]; then
        echo "capture-vs-peers: Xvfb did not start at $size" >&2
        kill "$xvfb" 2>/dev/null
        rm -rf "$root"
        return 1
    fi
    # A window manager stays connected, so the server keeps its state between clients.
    DISPLAY=":$(head -n1 "$displayfile")" openbox --sm-disable >/dev/null 2>&1 &
    wm=$!
    sleep 0.3
    echo "== display $size"
    DISPLAY=":$(head -n1 "$displayfile")" GLIMRA_BENCH_PAINT_ROOT=1 "$bench" --benchmark_counters_tabular=true
    status=$?
    kill "$wm" "$xvfb" 2>/dev/null
    wait "$wm" "$xvfb" 2>/dev/null
    rm -rf "$root"
    return $status
}

run_on_display 1920x1080 && run_on_display 3840x2160
