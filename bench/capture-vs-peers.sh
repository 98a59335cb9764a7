#!/usr/bin/env bash
# Still capture on throwaway X displays of 1920x1080 and 3840x2160:
#   1. the in-process capture benchmark (grab and encode stages);
#   2. whole processes: `glimra-cli capture --out` beside scrot and maim on
#      the same display, with the shared objects each maps, and the ratio to
#      the fastest peer (at or below 1.00: glimra-cli is the fastest).
#   bash bench/capture-vs-peers.sh [build-dir] [runs]
set -uo pipefail
export LC_ALL=C
build="${1:-build}"
runs="${2:-15}"
bench="$build/bench/CaptureBench"
cli="$build/bin/glimra-cli"
for tool in "$bench" "$cli"; do
    if [ ! -x "$tool" ]; then
        echo "capture-vs-peers: $tool is not built" >&2
        exit 1
    fi
done
source "$(dirname "$0")/support/whole-process.sh"

whole_process_rows() {
    local work="$1" ours peer best="" bestName="" objects
    ours=$(median_ms "$runs" "$cli" capture --out "$work/ours.png") || { echo "glimra-cli capture failed"; return 1; }
    objects=$(mapped_objects "$cli" capture --out "$work/ours.png")
    printf "%-22s %8.1f ms  %4d objects\n" "glimra-cli capture" "$ours" "$objects"
    for peer in scrot maim; do
        command -v "$peer" >/dev/null || { printf "%-22s missing\n" "$peer"; continue; }
        local args=(-o "$work/$peer.png")
        [ "$peer" = maim ] && args=("$work/$peer.png")
        local theirs
        theirs=$(median_ms "$runs" "$peer" "${args[@]}") || { printf "%-22s failed\n" "$peer"; continue; }
        objects=$(mapped_objects "$peer" "${args[@]}")
        printf "%-22s %8.1f ms  %4d objects\n" "$peer" "$theirs" "$objects"
        if [ -z "$best" ] || awk -v a="$theirs" -v b="$best" 'BEGIN { exit !(a < b) }'; then
            best="$theirs"
            bestName="$peer"
        fi
    done
    [ -n "$best" ] && awk -v a="$ours" -v b="$best" -v n="$bestName" \
        'BEGIN { printf "ratio to the fastest peer (%s): %.2f (target <= 1.00, goal 0.50)\n", n, a / b }'
}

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
    echo "== display $size (load $(machine_load))"
    DISPLAY=":$(head -n1 "$displayfile")" GLIMRA_BENCH_PAINT_ROOT=1 "$bench" --benchmark_counters_tabular=true
    status=$?
    echo "-- whole process, median of $runs runs"
    DISPLAY=":$(head -n1 "$displayfile")" whole_process_rows "$root" || status=1
    kill "$wm" "$xvfb" 2>/dev/null
    wait "$wm" "$xvfb" 2>/dev/null
    rm -rf "$root"
    return $status
}

run_on_display 1920x1080 && run_on_display 3840x2160
