#!/usr/bin/env bash
# Runs a program in a network namespace of its own (inside a user namespace) when the system
# allows it, with KST_OWN_NETNS=1; otherwise runs it as it is, and it skips what needs one.
if unshare -rn true 2>/dev/null; then
    exec unshare -rn env KST_OWN_NETNS=1 "$@"
fi
exec "$@"
