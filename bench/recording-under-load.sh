#!/usr/bin/env bash
# The two-second desktop recording test, run again and again beside busy
# loops: for each run whether it passed, the length of the file, the time the
# test waited between the start's return and the stop call, the span from the
# start call to the stop call, and the length the history filed.
#   scripts/test-env.sh bash bench/recording-under-load.sh [build-dir] [runs] [busy-loops]
set -uo pipefail
export LC_ALL=C
build="${1:-build}"
runs="${2:-6}"
loops="${3:-$(($(nproc) * 2))}"
tests="$build/tests/GlimraViewModelX11Tests"
if [ ! -x "$tests" ]; then
    echo "recording-under-load: $tests is not built" >&2
    exit 1
fi
source "$(dirname "$0")/support/whole-process.sh"

work=$(mktemp -d)
busy=()
stop_busy() {
    for pid in "${busy[@]}"; do kill "$pid" 2>/dev/null; done
    wait "${busy[@]}" 2>/dev/null
    rm -rf "$work"
}
trap stop_busy EXIT
for ((i = 0; i < loops; i++)); do
    bash -c 'while :; do :; done' &
    busy+=($!)
done
sleep 5

echo "busy loops: $loops on $(nproc) cores"
printf "%-4s %-6s %8s %8s %10s %8s %6s\n" run result file waited start-stop history load
passed=0
for ((run = 1; run <= runs; run++)); do
    out="$work/run$run.json"
    "$tests" --gtest_filter='RecordingOnTheDesktopTest.ATwoSecondRecording*' --gtest_output="json:$out" \
        >"$work/run$run.log" 2>&1
    status=$?
    [ "$status" -eq 0 ] && passed=$((passed + 1))
    python3 - "$out" "$status" "$run" "$(machine_load)" <<'EOF'
import json, sys
path, status, run, load = sys.argv[1:]
figures = {}
try:
    for suite in json.load(open(path))["testsuites"]:
        for test in suite["testsuite"]:
            figures = test
except (OSError, ValueError, KeyError):
    pass
def value(name):
    return "%.3f" % float(figures[name]) if name in figures else "-"
print("%-4s %-6s %8s %8s %10s %8s %6s" % (run, "pass" if status == "0" else "FAIL", value("fileSeconds"),
      value("waitedSeconds"), value("startCallToStopCallSeconds"), value("historySeconds"), load))
EOF
done
echo "passed $passed of $runs"
