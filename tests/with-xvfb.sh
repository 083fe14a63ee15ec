#!/usr/bin/env bash
# Runs a program against a private X server (Xvfb, 1280x800, 24 bits) on a display number the
# server chooses itself, with Qt's xcb platform; the server is stopped afterwards.
# KST_XVFB_SCREENS (for instance "1280x800x24 800x480x24") gives the server several screens.
set -u
work="$(mktemp -d "${TMPDIR:-/tmp}/kst-xvfb.XXXXXX")"
screens=()
index=0
for geometry in ${KST_XVFB_SCREENS:-1280x800x24}; do
    screens+=(-screen "$index" "$geometry")
    index=$((index + 1))
done
Xvfb -displayfd 3 "${screens[@]}" -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
server=$!
cleanup() {
    kill "$server" 2>/dev/null
    wait "$server" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
for _ in $(seq 100); do
    [ -s "$work/display" ] && break
    kill -0 "$server" 2>/dev/null || break
    sleep 0.1
done
if [ ! -s "$work/display" ]; then
    echo "Xvfb did not start:" >&2
    cat "$work/xvfb.log" >&2
    exit 1
fi
export DISPLAY=":$(head -n1 "$work/display")"
export QT_QPA_PLATFORM=xcb
"$@"
