#!/usr/bin/env bash
# glimra-cli ocr and qr beside the tesseract command (same four languages)
# and zbarimg, as whole processes (start-up included), on the generated
# inputs: UI-text screenshots light and dark, the text page, and 1920x1080
# canvases with a QR code plain, inverted, turned by 30°, small, and none.
# Prints the median wall time of each, the ratio glimra-cli / peer beside
# the target ratio, and what each read (lines of text; codes found).
#   bash bench/recognition-vs-peers.sh [build-dir] [runs]
# On a busy machine the tesseract command spins in its OpenMP teams; run with
# OMP_THREAD_LIMIT=1 to time its work rather than the waiting.
set -uo pipefail
export LC_ALL=C QT_QPA_PLATFORM=offscreen
build="${1:-build}"
runs="${2:-5}"
cli="${GLIMRA_CLI:-$build/bin/glimra-cli}"   # GLIMRA_CLI: another build to compare
inputs="$build/bench-tools/cli-bench-inputs"
for tool in "$cli" "$inputs"; do
    [ -x "$tool" ] || { echo "recognition-vs-peers: $tool is not built" >&2; exit 1; }
done
for peer in tesseract zbarimg; do
    command -v "$peer" >/dev/null || { echo "recognition-vs-peers: $peer is not installed" >&2; exit 1; }
done

work=$(mktemp -d "${TMPDIR:-/tmp}/glimra-recognition-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT INT TERM
"$inputs" "$work" 2>/dev/null || { echo "recognition-vs-peers: cannot make the inputs" >&2; exit 1; }

source "$(dirname "$0")/support/whole-process.sh"

OCR_TARGET=1.0
QR_TARGET=1.5

row() {
    local label="$1" target="$2" ours="$3" peer="$4" theirs="$5" read="$6"
    if [ -z "$ours" ] || [ -z "$theirs" ]; then
        printf "%-16s skipped (a command failed)\n" "$label"
        return
    fi
    awk -v l="$label" -v p="$peer" -v a="$ours" -v b="$theirs" -v t="$target" -v r="$read" \
        'BEGIN { printf "%-16s glimra-cli %8.1f ms   %-9s %8.1f ms   ratio %.2f (target %s)   %s\n", l, a, p, b, a / b, t, r }'
}

echo "recognition vs peers (median of $runs whole-process runs, load $(machine_load), $(env -u OMP_THREAD_LIMIT -u OMP_NUM_THREADS nproc) processors)"
for page in ui-light ui-dark page; do
    image="$work/$page.png"
    ours=$(median_ms "$runs" "$cli" ocr "$image")
    theirs=$(median_ms "$runs" tesseract "$image" - -l tur+eng+deu+spa)
    lines="$("$cli" ocr "$image" 2>/dev/null | grep -c .) lines vs $(tesseract "$image" - -l tur+eng+deu+spa 2>/dev/null | grep -c .)"
    row "ocr $page" "$OCR_TARGET" "$ours" tesseract "$theirs" "$lines"
done
for look in plain inverted turned small none; do
    image="$work/qr-$look.png"
    ours=$(median_ms "$runs" "$cli" qr "$image")
    # zbarimg exits 4 when it finds nothing; time it all the same.
    theirs=$(median_ms "$runs" sh -c 'zbarimg -q "$1"; [ $? -le 4 ]' zbarimg "$image")
    found="$("$cli" qr "$image" 2>/dev/null | grep -c '://') vs $(zbarimg -q "$image" 2>/dev/null | grep -c '://') codes"
    row "qr $look" "$QR_TARGET" "$ours" zbarimg "$theirs" "$found"
done
