#!/usr/bin/env bash
# Registers the Access ODBC driver in the system odbcinst.ini ($ODBCSYSINI/odbcinst.ini, else
# /etc/odbcinst.ini) under the name the program asks for, with the library as driver and setup
# library. Idempotent: when the entry already names this library, nothing is written.
#   register-driver.sh /path/to/libherbmdbodbc.so
set -euo pipefail

NAME="Microsoft Access Driver (*.mdb)"
if [ $# -ne 1 ]; then
  echo "usage: $0 LIBPATH" >&2
  exit 2
fi
LIB="$(readlink -f -- "$1")"
if [ ! -f "$LIB" ]; then
  echo "$0: no driver library at $1" >&2
  exit 1
fi
command -v odbcinst >/dev/null || { echo "$0: odbcinst is not installed (package odbcinst)" >&2; exit 1; }

SYSDIR="${ODBCSYSINI:-/etc}"
SUDO=""
if [ ! -w "$SYSDIR" ] || { [ -e "$SYSDIR/odbcinst.ini" ] && [ ! -w "$SYSDIR/odbcinst.ini" ]; }; then
  if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
fi

RUN=($SUDO env ${ODBCSYSINI:+ODBCSYSINI="$ODBCSYSINI"})
current="$("${RUN[@]}" odbcinst -q -d -n "$NAME" 2>/dev/null || true)"
if grep -qxF "Driver=$LIB" <<<"$current" && grep -qxF "Setup=$LIB" <<<"$current"; then
  echo "\"$NAME\" is registered already -> $LIB in $SYSDIR/odbcinst.ini"
  exit 0
fi

TMP="$(mktemp)"
trap 'rm -f "$TMP"' EXIT
cat >"$TMP" <<INI
[$NAME]
Description=Access (.mdb) files, read-only
Driver=$LIB
Setup=$LIB
INI

# -r replaces an entry that names another library; ODBCSYSINI is passed on through sudo.
"${RUN[@]}" odbcinst -i -d -r -f "$TMP" >/dev/null
"${RUN[@]}" odbcinst -q -d -n "$NAME" >/dev/null
echo "registered \"$NAME\" -> $LIB in $SYSDIR/odbcinst.ini"
