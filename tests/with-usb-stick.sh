#!/usr/bin/env bash
# Runs a program with a USB stick of its own: a small file system mounted on a fresh temporary
# folder, in a mount namespace (inside a user namespace), named by KESTRALUM_USB_MOUNT. Where the
# system allows no such namespace, the program runs as it is, without KESTRALUM_USB_MOUNT. The
# program may be another wrapper: with-usb-stick.sh with-xvfb.sh <test>.
set -u
stick="$(mktemp -d "${TMPDIR:-/tmp}/kst-usb.XXXXXX")"
trap 'rmdir "$stick" 2>/dev/null' EXIT
if unshare -rm true 2>/dev/null; then
    unshare -rm sh -c 'mount -t tmpfs -o size=64m kst-usb "$0" && KESTRALUM_USB_MOUNT="$0" exec "$@"' \
        "$stick" "$@"
    exit $?
fi
"$@"
