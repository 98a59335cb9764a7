#!/usr/bin/env bash
# Starts a program from the build tree; without a display it starts a virtual one.
set -euo pipefail
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp 3>/tmp/glimra-run-display.$$ 2>/dev/null &
    xvfb=$!
    trap 'kill $xvfb 2>/dev/null' EXIT
    for _ in $(seq 1 100); do [ -s /tmp/glimra-run-display.$$ ] && break; sleep 0.05; done
    export DISPLAY=":$(head -n1 /tmp/glimra-run-display.$$)"
    rm -f /tmp/glimra-run-display.$$
fi
"$@"
