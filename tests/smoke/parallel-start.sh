#!/usr/bin/env bash
# COUNT programs started at once on one display all register the data source in the same user file:
# every one shows its main window without an error box, and the file keeps the user's other sections
# and comments byte for byte and one whole section of the data source.
# Usage: parallel-start.sh EXE DRIVER_LIB MDBWRITE SAMPLE_SOURCE COUNT
set -euo pipefail
exe=$1 driver=$2 mdbwrite=$3 sample=$4 count=$5
here=$(cd "$(dirname "$0")" && pwd)
. "$here/sandbox.sh"
. "$here/xvfb.sh"
herb_sandbox "$driver" "$("$mdbwrite" --print-password "$sample")"
pids=()
trap 'for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done; kill $HERB_XVFB_PID 2>/dev/null || true; rm -rf "$HERB_SANDBOX"' EXIT
herb_xvfb
others=$'; the user\'s notes\n[Other]\nDriver=Some Other Driver\nDatabase=/srv/other.db\n\n'
printf '%s' "$others" > "$ODBCINI"
export VCL_MESSAGEBOX_LOG=$HERB_SANDBOX/boxes
: > "$VCL_MESSAGEBOX_LOG"

for _ in $(seq "$count"); do
  "$exe" &
  pids+=($!)
done
# Each caption carries the version once its show sequence (registration, tree) has run.
shown=0
for _ in $(seq 1800); do
  shown=$(xdotool search --name 'V3\.0\.3' 2>/dev/null | wc -l || true)
  [ "$shown" -ge "$count" ] && break
  sleep 0.1
done
echo "$shown of $count main windows shown"
status=0
[ "$shown" -ge "$count" ] || status=1
if [ -s "$VCL_MESSAGEBOX_LOG" ]; then
  echo "error boxes:"; tr '\036\037' '\n|' < "$VCL_MESSAGEBOX_LOG"; status=1
fi
ini=$(cat "$ODBCINI")
[ "${ini:0:${#others}}" = "$others" ] || { echo "the other sections changed:"; grep -v '^PWD=' <<<"$ini"; status=1; }
[ "$(grep -c '^\[VAVEDAR\]$' <<<"$ini")" -eq 1 ] || { echo "not one section VAVEDAR"; status=1; }
for key in Driver DBQ DefaultDir FIL MaxBufferSize PageTimeout Description PWD; do
  grep -q "^$key=" <<<"$ini" || { echo "key $key missing"; status=1; }
done
[ "$(stat -c %a "$ODBCINI")" = 600 ] || { echo "mode $(stat -c %a "$ODBCINI")"; status=1; }
exit $status
