#!/usr/bin/env bash
# Closing the main window (Alt+F4) ends the program with exit code 0.
# Usage: close.sh EXE DRIVER_LIB MDBWRITE SAMPLE_SOURCE
set -euo pipefail
exe=$1 driver=$2 mdbwrite=$3 sample=$4
here=$(cd "$(dirname "$0")" && pwd)
. "$here/sandbox.sh"
. "$here/xvfb.sh"
herb_sandbox "$driver" "$("$mdbwrite" --print-password "$sample")"
trap 'kill $HERB_XVFB_PID 2>/dev/null || true; rm -rf "$HERB_SANDBOX"' EXIT
herb_xvfb
"$exe" &
pid=$!
win=$(herb_wait_window 'V3\.0\.3') || { echo "main window did not appear" >&2; kill "$pid"; exit 1; }
sleep 0.5
xdotool windowfocus --sync "$win" 2>/dev/null || true
xdotool key --window "$win" alt+F4 2>/dev/null || true  # the window is gone before the key is released
rc=$(herb_wait_exit "$pid") || { echo "program did not end after Alt+F4" >&2; exit 1; }
echo "exit code $rc"
[ "$rc" -eq 0 ]
