#!/usr/bin/env bash
# Runs a test with HOME in a fresh temporary folder, removed afterwards.
set -u
home="$(mktemp -d "${TMPDIR:-/tmp}/kst-home.XXXXXX")"
trap 'rm -rf "$home"' EXIT
export HOME="$home"
export XDG_CONFIG_HOME="$home/.config"
"$@"
