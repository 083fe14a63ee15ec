#!/usr/bin/env bash
# Runs one fuzz target: run-fuzz-target.sh <program> <seeds> <dictionary> <seconds> <corpus>
# The corpus folder keeps what the target found interesting (new inputs are added to it, the
# seeds are only read); a finding is written next to it as crash-*, with the failed property or
# the sanitizer's report on the output. Exits non-zero on a finding.
set -euo pipefail
program="$1" seeds="$2" dictionary="$3" seconds="$4" corpus="$5"
mkdir -p "$corpus" "$corpus/../findings"
export ASAN_OPTIONS="halt_on_error=1:abort_on_error=1:detect_leaks=0"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
exec "$(dirname "$0")/../with-temp-home.sh" "$program" "$corpus" "$seeds" \
    -dict="$dictionary" -max_total_time="$seconds" -max_len=8192 -timeout=20 -rss_limit_mb=4096 \
    -print_final_stats=1 -artifact_prefix="$corpus/../findings/$(basename "$program")-"
