# Sourced: a private HOME and ODBC configuration that names the project's driver, and the password
# setting for a database. Usage: herb_sandbox DRIVER_LIB PASSWORD
herb_sandbox() {
  local driver=$1 password=$2
  HERB_SANDBOX=$(mktemp -d)
  export HOME=$HERB_SANDBOX/home XDG_CONFIG_HOME=$HERB_SANDBOX/home/.config
  export ODBCSYSINI=$HERB_SANDBOX/sys ODBCINI=$HERB_SANDBOX/home/.odbc.ini
  mkdir -p "$HOME" "$ODBCSYSINI" "$XDG_CONFIG_HOME/herbref"
  : > "$ODBCINI"
  printf '[ODBC]\nTrace=No\n\n[Microsoft Access Driver (*.mdb)]\nDescription=Access .mdb files\nDriver=%s\nSetup=%s\n' \
    "$driver" "$driver" > "$ODBCSYSINI/odbcinst.ini"
  (umask 077 && printf '%s\n' "$password" > "$XDG_CONFIG_HOME/herbref/database-password")
}
