#!/usr/bin/env bash
# Installs what the program needs, builds it and starts it on the sample database beside the executable.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}
bash "$root/scripts/install-deps.sh"
BUILD_DIR=$build bash "$root/scripts/build.sh"
bash "$root/scripts/register-driver.sh" "$build/lib/libherbmdbodbc.so"
# The password setting: the sample database's password, unless the user has set one.
setting="${XDG_CONFIG_HOME:-$HOME/.config}/herbref/database-password"
sample_pwd=$("$build/tools/mdbwriter/mdbwrite" --print-password "$root/tools/sample/herbs.txt")
if [ ! -s "$setting" ]; then
  mkdir -p "$(dirname "$setting")"
  (umask 077 && printf '%s\n' "$sample_pwd" > "$setting")
  echo "Database password setting written to $setting (the sample database's)."
elif [ "$(head -n1 "$setting")" != "$sample_pwd" ]; then
  echo "Note: $setting holds another password than the sample database's; the program uses the setting." >&2
fi
exec "$build/bin/herbref"
