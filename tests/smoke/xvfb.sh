# Sourced: starts a private Xvfb display for this test and stops it on exit (with the sandbox).
herb_xvfb() {
  local numfile
  numfile=$(mktemp)
  # Xvfb picks a free display itself and writes its number to fd 3.
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$numfile" >/dev/null 2>&1 &
  HERB_XVFB_PID=$!
  for _ in $(seq 100); do
    [ -s "$numfile" ] && break
    sleep 0.1
  done
  export DISPLAY=":$(tr -d '\n' < "$numfile")" QT_QPA_PLATFORM=xcb
  rm -f "$numfile"
  [ "$DISPLAY" != ":" ] && xdpyinfo >/dev/null 2>&1 && return 0
  echo "Xvfb did not start" >&2
  return 1
}

# Waits until a window whose name matches the pattern exists; prints its id.
herb_wait_window() {
  local pattern=$1 win=""
  for _ in $(seq 150); do
    win=$(xdotool search --name "$pattern" 2>/dev/null | head -n1 || true)
    [ -n "$win" ] && { echo "$win"; return 0; }
    sleep 0.1
  done
  return 1
}

# Repeats an input command until the process (a child of this shell) ends: an input that arrives before
# the window takes input is lost. Sets HERB_RC to the exit code. Usage: herb_until_exit PID COMMAND...
herb_until_exit() {
  local pid=$1 rc=0
  shift
  for _ in $(seq 20); do
    "$@" 2>/dev/null || true
    for _ in $(seq 10); do
      kill -0 "$pid" 2>/dev/null || break 2
      sleep 0.1
    done
  done
  if kill -0 "$pid" 2>/dev/null; then
    kill "$pid"
    return 1
  fi
  wait "$pid" || rc=$?
  HERB_RC=$rc
}

# A private display and ODBC configuration (sandbox.sh) for the program on a database; everything started
# for it (the program, the display, HERB_DESKTOP_PIDS) is stopped and removed when the shell exits.
# Usage: herb_display DRIVER PASSWORD
herb_display() {
  herb_sandbox "$1" "$2"
  trap 'kill ${HERB_PID:-} ${HERB_DESKTOP_PIDS:-} 2>/dev/null || true; kill ${HERB_XVFB_PID:-} 2>/dev/null || true; rm -rf "$HERB_SANDBOX"' EXIT
  herb_xvfb
}

# Starts EXE and waits for its main window with the version caption: sets HERB_PID and HERB_WIN.
herb_start() {
  "$1" &
  HERB_PID=$!
  # The caption carries the version once the show sequence has run.
  HERB_WIN=$(herb_wait_window 'V3\.0\.3') || { echo "main window did not appear" >&2; return 1; }
}

# The program on a database under a private display: herb_display, herb_start, and the window's X, Y.
# Usage: herb_session EXE DRIVER PASSWORD
herb_session() {
  herb_display "$2" "$3"
  herb_start "$1"
  eval "$(xdotool getwindowgeometry --shell "$HERB_WIN")"
}
