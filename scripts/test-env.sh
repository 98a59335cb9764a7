#!/usr/bin/env bash
# Runs a command inside a throwaway desktop: Xvfb with openbox, a private D-Bus
# session and temporary HOME/XDG folders. Everything is torn down afterwards.
#   scripts/test-env.sh ctest --test-dir build --output-on-failure
set -uo pipefail

root=$(mktemp -d "${TMPDIR:-/tmp}/glimra-test.XXXXXX")
pids=()
cleanup() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null; done
    wait 2>/dev/null
    rm -rf "$root"
}
trap cleanup EXIT INT TERM

export HOME="$root/home"
export XDG_CONFIG_HOME="$root/config"
export XDG_DATA_HOME="$root/data"
export XDG_STATE_HOME="$root/state"
export XDG_CACHE_HOME="$root/cache"
export XDG_RUNTIME_DIR="$root/run"
mkdir -p "$HOME" "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$XDG_STATE_HOME" "$XDG_CACHE_HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
unset WAYLAND_DISPLAY

# Xvfb picks a free display itself and writes its number to the descriptor.
displayfile="$root/display"
Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp +extension RANDR 3>"$displayfile" 2>"$root/xvfb.log" &
pids+=($!)
for _ in $(seq 1 100); do
    [ -s "$displayfile" ] && break
    sleep 0.05
done
if [ ! -s "$displayfile" ]; then
    echo "test-env: Xvfb did not start" >&2
    cat "$root/xvfb.log" >&2
    exit 1
fi
export DISPLAY=":$(head -n1 "$displayfile")"

openbox --sm-disable >/dev/null 2>&1 &
pids+=($!)
# Wait until the window manager has claimed the screen.
for _ in $(seq 1 100); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
    sleep 0.05
done

# PulseAudio with two null sinks: "glimra_null" is the default output (its
# monitor is the system audio), "glimra_mic" stands for a microphone (its
# monitor is the default input). Tests play tones into either.
export PULSE_RUNTIME_PATH="$XDG_RUNTIME_DIR/pulse"
if command -v pulseaudio >/dev/null 2>&1; then
    pulseaudio -n --daemonize=no --exit-idle-time=-1 --disallow-exit --log-target=file:"$root/pulse.log" \
        --load="module-native-protocol-unix" \
        --load="module-null-sink sink_name=glimra_null" \
        --load="module-null-sink sink_name=glimra_mic" >/dev/null 2>&1 &
    pids+=($!)
    for _ in $(seq 1 100); do
        pactl info >/dev/null 2>&1 && break
        sleep 0.05
    done
    pactl set-default-sink glimra_null >/dev/null 2>&1 || true
    pactl set-default-source glimra_mic.monitor >/dev/null 2>&1 || true
    # A null sink renders in blocks as long as its streams allow (2 s when
    # none asks for less), and a monitor that begins reading waits for the
    # next block: a short recording could end before its sound came. A sound
    # card's sink answers at once; a silent stream asking for 50 ms keeps
    # each null sink answering like one.
    for sink in glimra_null glimra_mic; do
        pacat --playback --raw --latency-msec=50 --device="$sink" --client-name=glimra-test-clock /dev/zero \
            >/dev/null 2>&1 &
        pids+=($!)
    done
fi

dbus-run-session -- "$@"
