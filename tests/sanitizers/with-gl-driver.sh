#!/usr/bin/env bash
# Runs an AddressSanitizer program with Mesa's software GL driver (KST_GL_DRIVER) loaded from the
# start, after the sanitizer runtime (KST_ASAN_RUNTIME), which must come first.
# While it chooses a configuration, Mesa's GLX loads the driver, unloads it and loads it again
# later; what the first copy allocated for itself is then pointed to only from that copy's
# unmapped data, and LeakSanitizer reports it from an unknown module. Kept loaded, the driver's
# data stays in sight. Without both variables the program runs as it is.
set -u
if [ -n "${KST_ASAN_RUNTIME:-}" ] && [ -n "${KST_GL_DRIVER:-}" ]; then
    export LD_PRELOAD="$KST_ASAN_RUNTIME $KST_GL_DRIVER${LD_PRELOAD:+ $LD_PRELOAD}"
fi
exec "$@"
