#!/usr/bin/env bash
# glimra-cli beside the usual tools, on the same inputs in one run:
#   --version      alone (target: 20 ms)
#   capture --out  vs scrot and maim (same X display)
#   ocr            vs tesseract (same four languages)
#   qr             vs zbarimg
#   video-gif      vs a two-pass ffmpeg palette GIF (same rate and width)
# Prints the median wall time of each whole process, the shared objects
# glimra-cli maps for the command, and the ratio glimra-cli / peer (below 1
# means glimra-cli is faster).
#   bash bench/cli-vs-peers.sh [build-dir]
set -uo pipefail
export LC_ALL=C
build="${1:-build}"
cli="$build/bin/glimra-cli"
inputs="$build/bench-tools/cli-bench-inputs"
for tool in "$cli" "$inputs"; do
    if [ ! -x "$tool" ]; then
        echo "cli-vs-peers: $tool is not built" >&2
        exit 1
    fi
done

work=$(mktemp -d "${TMPDIR:-/tmp}/glimra-cli-bench.XXXXXX")
xvfb=""
cleanup() {
    [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT INT TERM

# Without a display, a private 1920x1080 one for the capture rows. It keeps its
# state when the last client leaves, as a desktop session with its window
# manager does, instead of resetting between the timed runs.
if [ -z "${DISPLAY:-}" ]; then
    Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp -noreset 3>"$work/display" 2>/dev/null &
    xvfb=$!
    for _ in $(seq 1 100); do [ -s "$work/display" ] && break; sleep 0.05; done
    export DISPLAY=":$(head -n1 "$work/display")"
fi

"$inputs" "$work" 2>/dev/null || { echo "cli-vs-peers: cannot make the inputs" >&2; exit 1; }
ffmpeg -v error -y -nostdin -f lavfi -i "testsrc2=size=1280x720:rate=30" -t 3 -pix_fmt yuv420p "$work/clip.mp4" ||
    { echo "cli-vs-peers: cannot make the clip" >&2; exit 1; }

source "$(dirname "$0")/support/whole-process.sh"

ffmpeg_gif() {
    local filters="fps=15,scale='min(800,iw)':-2:flags=lanczos"
    ffmpeg -v error -y -nostdin -i "$work/clip.mp4" -vf "$filters,palettegen" "$work/palette.png" &&
        ffmpeg -v error -y -nostdin -i "$work/clip.mp4" -i "$work/palette.png" \
            -lavfi "$filters [x]; [x][1:v] paletteuse" "$work/peer.gif"
}

row() {
    local label="$1" ours="$2" objects="$3" peer="$4" theirs="$5"
    if [ -z "$ours" ] || [ -z "$theirs" ]; then
        printf "%-12s %-22s skipped (a command failed)\n" "$label" "vs $peer"
        return
    fi
    awk -v l="$label" -v p="$peer" -v a="$ours" -v b="$theirs" -v o="$objects" \
        'BEGIN { printf "%-12s glimra-cli %8.1f ms %4d objects   %-10s %8.1f ms   ratio %.2f\n", l, a, o, p, b, a / b }'
}

echo "glimra-cli vs peers (median wall time per run, display $DISPLAY, load $(machine_load))"
version=$(median_ms 20 "$cli" --version)
printf "%-12s glimra-cli %8.1f ms %4d objects   (target 20 ms)\n" "--version" "$version" \
    "$(mapped_objects "$cli" --version)"
capture=$(median_ms 10 "$cli" capture --out "$work/ours.png")
captureObjects=$(mapped_objects "$cli" capture --out "$work/ours.png")
row "capture" "$capture" "$captureObjects" "scrot" "$(median_ms 10 scrot -o "$work/scrot.png")"
row "capture" "$capture" "$captureObjects" "maim" "$(median_ms 10 maim "$work/maim.png")"
row "ocr" "$(median_ms 3 "$cli" ocr "$work/page.png")" "$(mapped_objects "$cli" ocr "$work/page.png")" "tesseract" \
    "$(median_ms 3 tesseract "$work/page.png" - -l tur+eng+deu+spa)"
row "qr" "$(median_ms 10 "$cli" qr "$work/qr.png")" "$(mapped_objects "$cli" qr "$work/qr.png")" "zbarimg" \
    "$(median_ms 10 zbarimg -q "$work/qr.png")"
row "video-gif" "$(median_ms 3 "$cli" video-gif "$work/clip.mp4" --fps 15 --out "$work/ours.gif")" \
    "$(mapped_objects "$cli" video-gif "$work/clip.mp4" --fps 15 --out "$work/ours.gif")" "ffmpeg" \
    "$(median_ms 3 ffmpeg_gif)"
