#!/usr/bin/env bash
# Starts the application from the build tree (first argument) on the user's
# X11 display. With arguments after it, runs glimra-cli with them instead.
# Without a display it says so and runs glimra-cli (its usage when no
# arguments are given) on a private virtual display.
set -euo pipefail
build=${1:-build}
shift || true
if [ -n "${DISPLAY:-}" ]; then
    if [ $# -eq 0 ]; then
        exec "$build/bin/Glimra"
    fi
    exec "$build/bin/glimra-cli" "$@"
fi
echo "No X11 display (DISPLAY is not set): Glimra needs one; running glimra-cli on a private virtual display." >&2
Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp 3>/tmp/glimra-run-display.$$ 2>/dev/null &
xvfb=$!
trap 'kill $xvfb 2>/dev/null' EXIT
for _ in $(seq 1 100); do [ -s /tmp/glimra-run-display.$$ ] && break; sleep 0.05; done
export DISPLAY=":$(head -n1 /tmp/glimra-run-display.$$)"
rm -f /tmp/glimra-run-display.$$
"$build/bin/glimra-cli" "$@"
