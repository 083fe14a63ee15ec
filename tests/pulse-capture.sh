#!/usr/bin/env bash
# Real capture through Qt's PulseAudio back end. Starts a private PulseAudio daemon (its own
# runtime folder and socket) with a null sink named after a microphone model, plays a 1 kHz tone
# of amplitude 0.5 into it, and runs the given test binary, which captures the sink's monitor.
# The daemon and the tone are stopped at the end, whatever the outcome.
set -euo pipefail

test_binary="$1"
sink="UMIK-1"

work="$(mktemp -d "${TMPDIR:-/tmp}/kst-pulse.XXXXXX")"
daemon_pid=""
sox_pid=""
pacat_pid=""
cleanup() {
    for pid in "$pacat_pid" "$sox_pid"; do
        [ -n "$pid" ] && kill "$pid" 2>/dev/null || true
    done
    if [ -n "$daemon_pid" ]; then
        kill "$daemon_pid" 2>/dev/null || true
        wait "$daemon_pid" 2>/dev/null || true
    fi
    rm -rf "$work"
}
trap cleanup EXIT

export XDG_RUNTIME_DIR="$work/run"
mkdir -p -m 700 "$XDG_RUNTIME_DIR"
export PULSE_SERVER="unix:$XDG_RUNTIME_DIR/native"

# --system=false lets the daemon run per user even as root (as in CI).
pulseaudio --daemonize=no --system=false --exit-idle-time=-1 -n --use-pid-file=no \
    --disable-shm=true --log-target="file:$work/pulseaudio.log" \
    --load="module-null-sink sink_name=$sink rate=48000 channels=1 format=float32le" \
    --load="module-native-protocol-unix socket=$XDG_RUNTIME_DIR/native auth-anonymous=1" &
daemon_pid=$!

ready=0
for _ in $(seq 100); do
    if pactl info >/dev/null 2>&1; then
        ready=1
        break
    fi
    sleep 0.1
done
if [ "$ready" != 1 ]; then
    echo "PulseAudio did not start:" >&2
    cat "$work/pulseaudio.log" >&2 || true
    exit 1
fi

mkfifo "$work/tone"
sox -q -n -r 48000 -c 1 -b 32 -e floating-point -t raw - synth 600 sine 1000 vol 0.5 \
    >"$work/tone" &
sox_pid=$!
pacat --playback --device="$sink" --raw --format=float32le --rate=48000 --channels=1 \
    <"$work/tone" &
pacat_pid=$!

KST_PULSE_SOURCE="$sink.monitor" "$test_binary"
