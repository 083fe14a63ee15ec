#!/usr/bin/env bash
# Runs one fuzz target: run-fuzz-target.sh <program> <seeds> <dictionary> <seconds> <corpus>
# The corpus folder keeps what the target found interesting (new inputs are added to it, the
# seeds are only read); libFuzzer's output goes to <corpus>.log. Prints the number of executions;
# on a finding (a failed property or a sanitizer report) also the end of the log, and the input is
# kept in findings/ beside the corpus. Exits non-zero on a finding.
set -uo pipefail
program="$1" seeds="$2" dictionary="$3" seconds="$4" corpus="$5"
name="$(basename "$program")"
findings="$(dirname "$corpus")/findings"
mkdir -p "$corpus" "$findings"
export ASAN_OPTIONS="halt_on_error=1:abort_on_error=1:detect_leaks=0"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
"$(dirname "$0")/../with-temp-home.sh" "$program" "$corpus" "$seeds" \
    -dict="$dictionary" -max_total_time="$seconds" -max_len=8192 -timeout=20 -rss_limit_mb=4096 \
    -print_final_stats=1 -artifact_prefix="$findings/$name-" >"$corpus.log" 2>&1
status=$?
executions="$(grep -o 'stat::number_of_executed_units: [0-9]*' "$corpus.log" | grep -o '[0-9]*$')"
echo "$name: ${executions:-?} executions in $seconds s, $(find "$corpus" -type f | wc -l)" \
     "inputs in the corpus, $([ $status -eq 0 ] && echo clean || echo FINDING)"
if [ $status -ne 0 ]; then
    tail -n 60 "$corpus.log"
fi
exit $status
