# Sourced after xvfb.sh: what a desktop adds to the private display. herb_desktop starts a D-Bus session
# whose accessibility bus is on (as a screen reader turns it on) and, with "wm", the openbox window
# manager; both are stopped with the display (HERB_DESKTOP_PIDS). Usage: herb_desktop [wm]
herb_desktop() {
  local bus
  bus=$(dbus-daemon --session --fork --print-address=1 --print-pid=1) || { echo "no D-Bus session" >&2; return 1; }
  export DBUS_SESSION_BUS_ADDRESS=${bus%%$'\n'*}
  HERB_DESKTOP_PIDS="${HERB_DESKTOP_PIDS:-} ${bus##*$'\n'}"
  # Starts the accessibility bus (on demand) and tells the programs that a screen reader listens.
  dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.freedesktop.DBus.Properties.Set \
    string:org.a11y.Status string:ScreenReaderEnabled variant:boolean:true >/dev/null
  if [ "${1:-}" = wm ]; then
    openbox --sm-disable >/dev/null 2>&1 &
    HERB_DESKTOP_PIDS="$HERB_DESKTOP_PIDS $!"
    # openbox owns the screen's window-manager selection once it manages windows.
    for _ in $(seq 100); do
      xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && return 0
      sleep 0.1
    done
    echo "openbox did not start" >&2
    return 1
  fi
}

# The client area of a top-level window on the screen (the window manager's frame is outside it):
# sets CX, CY, CW, CH.
herb_client_geometry() {
  local info
  info=$(xwininfo -id "$1")
  CX=$(sed -n 's/.*Absolute upper-left X: *//p' <<<"$info")
  CY=$(sed -n 's/.*Absolute upper-left Y: *//p' <<<"$info")
  CW=$(sed -n 's/.*Width: *//p' <<<"$info")
  CH=$(sed -n 's/.*Height: *//p' <<<"$info")
}

# Atoms of a window property, one per line, without their common prefix: herb_atoms WIN PROPERTY
herb_atoms() {
  xprop -id "$1" "$2" | sed -n 's/^[^=]*= //p' | tr ',' '\n' | sed 's/^ *//; s/^_NET_WM_ACTION_//; s/^_NET_WM_WINDOW_TYPE_//; s/^_NET_WM_STATE_//'
}

# Runs a check until it holds, for 5 seconds at most: herb_eventually COMMAND...
herb_eventually() {
  for _ in $(seq 50); do
    "$@" 2>/dev/null && return 0
    sleep 0.1
  done
  return 1
}

# Repeats an input until a check holds (an input that comes before a window takes input is lost), three
# times at most. Usage: herb_input_until "CHECK" INPUT...
herb_input_until() {
  local check=$1
  shift
  for _ in 1 2 3; do
    "$@"
    herb_eventually eval "$check" && return 0
  done
  return 1
}
