#!/usr/bin/env bash
# Engine starts and time of `glimra-cli ocr` on a plain text page and
# `glimra-cli redact` on a coloured xterm page, beside the tesseract command
# on the same page and languages, as whole processes (start-up included).
# Prints per command the median wall and processor seconds and how often each
# trained-data file was opened in one run (strace), and what was read.
#   scripts/test-env.sh bash bench/ocr-engine-starts.sh [build-dir] [runs]
# GLIMRA_CLI_BEFORE: other builds' glimra-cli (space-separated), timed on the same pages first.
# GLIMRA_BENCH_GRABS: further pictures (space-separated, e.g. kept window grabs), each read
# by `ocr` and `redact` of every build, the builds taking turns run by run.
# The tesseract command runs with OMP_THREAD_LIMIT=1, like the recogniser.
# GLIMRA_BENCH_KEEP=1 keeps the pages (the folder is printed).
set -uo pipefail
export LC_ALL=C
build="${1:-build}"
runs="${2:-5}"
cli="${GLIMRA_CLI:-$build/bin/glimra-cli}"
before="${GLIMRA_CLI_BEFORE:-}"
inputs="$build/bench-tools/cli-bench-inputs"
languages="eng+tur+deu+spa"
for tool in "$cli" "$inputs"; do
    [ -x "$tool" ] || { echo "ocr-engine-starts: $tool is not built" >&2; exit 1; }
done
for tool in tesseract strace xterm xdotool maim; do
    command -v "$tool" >/dev/null || { echo "ocr-engine-starts: $tool is not installed" >&2; exit 1; }
done
[ -n "${DISPLAY:-}" ] || { echo "ocr-engine-starts: needs a display (scripts/test-env.sh)" >&2; exit 1; }

work=$(mktemp -d "${TMPDIR:-/tmp}/glimra-ocr-engines.XXXXXX")
[ -n "${GLIMRA_BENCH_KEEP:-}" ] || trap 'rm -rf "$work"' EXIT INT TERM
[ -n "${GLIMRA_BENCH_KEEP:-}" ] && echo "pages in $work"
"$inputs" "$work" >/dev/null 2>&1 || { echo "ocr-engine-starts: cannot make the inputs" >&2; exit 1; }

# A `.env` page of 48 rows in an xterm (DejaVu Sans Mono 14 px, dark, about
# 650x900 px), secrets and harmless rows in the sixteen colours.
cat >"$work/page.env" <<'PAGE'
NODE_ENV=production
[31mPAYMENTS_STRIPE_LIVE=sk_live_5oaZNV8ehjLPVyhUML4eiq6faEcjPbLHM0d82SrN[0m
SECRET_SANTA_DATE=2026-12-18
[34mAWS_SECRET_ACCESS_KEY=3D5laE6MzfmldgDm9N+WW2gzXd028nMnTcH8n91t[0m
[33mSSH_KEY_TYPE=ed25519[0m
[32mRELEASE_BOT_PAT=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[0m
MAX_TOKENS=4096
[35mSLACK_BOT=xoxb-2847561093-5518273640-Hq3kLm9NbVcXz2WpRtYs4UaE[0m
[36mPARTNER_FEED_CREDS=kofiortega@atjvl.example.com[0m
[94mGIT_SHA=ddd8352e83f8527e22170a6d7422fc2b5ed44516[0m
[91mDATABASE_URL=postgres://billing:Xr7qPz2mLk9vTw4s@db.internal:5432/billing[0m
[95mFEATURE_FLAG_BETA=true[0m
AUTH_MODE=oauth2
PAGE
colours=(31 32 33 34 35 36 37 90 91 92 93 94 95 96 97 39)
for i in $(seq 1 34); do
    c=${colours[$((i % 16))]}
    case $((i % 3)) in
    0) row="SERVICE_${i}_URL=https://svc$i.example.internal:8443/api/v$((i % 4 + 1))" ;;
    1) row="WORKER_${i}_SECRET=$(printf '%s' "k$i" | sha256sum | cut -c1-40)" ;;
    *) row="RETRY_LIMIT_$i=$((i * 7))  # retries before the queue gives up" ;;
    esac
    printf '[%sm%s[0m\n' "$c" "$row" >>"$work/page.env"
done
sed -i 's/\[\([0-9]*\)m/\x1b[\1m/g' "$work/page.env"
title="glimra-ocr-engines-$$"
xterm -T "$title" -fa "DejaVu Sans Mono:pixelsize=14" -geometry 80x49+40+60 -b 6 +sb -bg "#1e1e1e" -fg "#d4d4d4" \
    -e sh -c 'cat "$0"; exec sleep 600' "$work/page.env" &
xterm_pid=$!
window=""
for _ in $(seq 1 100); do
    sleep 0.3
    window=$(xdotool search --name "$title" 2>/dev/null | head -1)
    [ -n "$window" ] && break
done
sleep 2
maim -i "$window" "$work/terminal.png" || { echo "ocr-engine-starts: cannot grab the xterm" >&2; exit 1; }
kill "$xterm_pid" 2>/dev/null

# Median wall and processor seconds of `runs` runs after a warm-up: "wall cpu".
median_times() {
    "$@" >/dev/null 2>&1 || return 1
    local walls=() cpus=()
    for ((i = 0; i < runs; i++)); do
        local t
        /usr/bin/time -o "$work/time.txt" -f "%e %U %S" "$@" >/dev/null 2>&1
        t=$(tail -1 "$work/time.txt")
        walls+=("$(echo "$t" | awk '{ print $1 }')")
        cpus+=("$(echo "$t" | awk '{ print $2 + $3 }')")
    done
    local wall cpu
    wall=$(printf "%s\n" "${walls[@]}" | sort -g | awk '{ t[NR] = $1 } END { print t[int((NR + 1) / 2)] }')
    cpu=$(printf "%s\n" "${cpus[@]}" | sort -g | awk '{ t[NR] = $1 } END { print t[int((NR + 1) / 2)] }')
    echo "$wall $cpu"
}

# Opens of each trained-data file in one run: "eng 1, tur 1, ...".
data_opens() {
    strace -f -e trace=openat -o "$work/strace.txt" "$@" >/dev/null 2>&1
    grep -o '[a-z_]*\.traineddata' "$work/strace.txt" | sort | uniq -c | awk '{ printf "%s%s %s", sep, $2, $1; sep = ", " }'
}

row() {
    local label="$1"; shift
    local times
    times=$(median_times "$@") || { printf "%-34s failed\n" "$label"; return; }
    printf "%-34s wall %6.2f s  cpu %6.2f s  opens: %s\n" "$label" ${times} "$(data_opens "$@")"
}

export OMP_THREAD_LIMIT=1
echo "ocr engine starts (median of $runs runs, load $(cut -d' ' -f1 /proc/loadavg), $(env -u OMP_THREAD_LIMIT nproc) processors)"
for build_cli in $before "$cli"; do
    row "ocr text page ($(basename "$(dirname "$(dirname "$build_cli")")"))" "$build_cli" ocr "$work/page.png"
    row "redact terminal page ($(basename "$(dirname "$(dirname "$build_cli")")"))" \
        "$build_cli" redact "$work/terminal.png" --out "$work/redacted.png"
    row "ocr terminal page ($(basename "$(dirname "$(dirname "$build_cli")")"))" "$build_cli" ocr "$work/terminal.png"
done
# Median wall and processor seconds of each build on one command, the builds
# taking turns run by run, so a change of load falls on all of them alike.
alternating() {
    local label="$1"; shift
    local builds=($before "$cli") b i
    declare -A walls cpus
    for ((i = 0; i < runs; i++)); do
        for b in "${builds[@]}"; do
            /usr/bin/time -o "$work/time.txt" -f "%e %U %S" "$b" "$@" >/dev/null 2>&1 || continue
            local t
            t=$(tail -1 "$work/time.txt")
            walls[$b]+="$(echo "$t" | awk '{ print $1 }') "
            cpus[$b]+="$(echo "$t" | awk '{ print $2 + $3 }') "
        done
    done
    for b in "${builds[@]}"; do
        local med='{ t[NR] = $1 } END { print t[int((NR + 1) / 2)] }'
        printf "%-34s wall %6.2f s  cpu %6.2f s\n" "$label ($(basename "$(dirname "$(dirname "$b")")"))" \
            "$(printf "%s\n" ${walls[$b]} | sort -g | awk "$med")" "$(printf "%s\n" ${cpus[$b]} | sort -g | awk "$med")"
    done
}

for grab in ${GLIMRA_BENCH_GRABS:-}; do
    name="$(basename "$(dirname "$grab")")/$(basename "$grab")"
    alternating "ocr $name" ocr "$grab"
    alternating "redact $name" redact "$grab" --out "$work/redacted.png"
    for b in $before "$cli"; do
        echo "  lines read by $(basename "$(dirname "$(dirname "$b")")"): $("$b" ocr "$grab" 2>/dev/null | grep -c .)"
    done
done

row "tesseract text page" tesseract "$work/page.png" - -l "$languages"
row "tesseract terminal page" tesseract "$work/terminal.png" - -l "$languages"

echo "lines read on the terminal page (glimra-cli ocr / tesseract):"
"$cli" ocr "$work/terminal.png" 2>/dev/null | grep -c . 
tesseract "$work/terminal.png" - -l "$languages" 2>/dev/null | grep -c .
