#!/usr/bin/env bash
# Without a loadable ODBC driver manager the main window cannot be created: the start-up box
# "Application Error" carries the data-access error, and the process ends with exit code 1.
# The driver manager is hidden for this one process in a private mount namespace.
# Usage: startup-failure.sh EXE
set -euo pipefail
exe=$1
lib=$(ldconfig -p | awk '/libodbc\.so\.2 / && !found {print $NF; found = 1}')  # reads to the end: no SIGPIPE
[ -n "$lib" ] || { echo "libodbc.so.2 not found" >&2; exit 1; }
if ! unshare -m true 2>/dev/null; then
  echo "private mount namespaces are not available here; skipped"
  exit 77
fi
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
export HOME=$tmp ODBCSYSINI=$tmp ODBCINI=$tmp/odbc.ini QT_QPA_PLATFORM=offscreen VCL_MESSAGEBOX_LOG=$tmp/boxes
rc=0
unshare -m sh -c 'mount --bind /dev/null "$1" && exec "$2"' sh "$(readlink -f "$lib")" "$exe" || rc=$?
echo "exit code $rc"
box=$(tr '\036\037' '\n|' < "$tmp/boxes")
printf '%s\n' "$box"
[ "$rc" -eq 1 ]
grep -q '^Application Error|Exception EOleSysError in module herbref at ' <<<"$box"
grep -q 'Error creating object.  Please verify that the Microsoft Data Access Components 2.1 (or later) have been properly installed\.' <<<"$box"
