# Sourced (after tests/smoke/xvfb.sh): a program that prints what MenuFormRun.h says, run under a private
# Xvfb display. menu_start EXE starts it, its report going to MENU_OUT, and waits for its window; the
# program and the display are stopped when the shell exits (MENU_PID empty: the program has ended).
menu_start() {
  MENU_OUT=$(mktemp)
  MENU_PID=""
  trap '[ -n "$MENU_PID" ] && kill $MENU_PID 2>/dev/null; kill $HERB_XVFB_PID 2>/dev/null || true; rm -f "$MENU_OUT"' EXIT
  herb_xvfb
  "$1" >"$MENU_OUT" &
  MENU_PID=$!
  herb_wait_window 'Menu test window' >/dev/null || { echo "the window did not appear" >&2; exit 1; }
  sleep 0.5
}

# Whether the program has reported the item: reported WHAT LEVEL POSITION.
reported() { grep -q "^$1 $2 $3 " "$MENU_OUT"; }

# Repeats an input until the item is reported (a first input can come before the window takes it):
# until_reported WHAT LEVEL POSITION COMMAND...
until_reported() {
  local what=$1 level=$2 position=$3
  shift 3
  for _ in $(seq 5); do
    "$@"
    for _ in $(seq 20); do
      reported "$what" "$level" "$position" && return 0
      sleep 0.1
    done
  done
  return 1
}

# The centre of the last reported item: centre WHAT LEVEL POSITION (waits for it).
centre() {
  local line=""
  for _ in $(seq 100); do
    line=$(grep "^$1 $2 $3 " "$MENU_OUT" | tail -n1 || true)
    [ -n "$line" ] && break
    sleep 0.1
  done
  [ -n "$line" ] || { echo "no $1 $2 $3 in the program's report" >&2; cat "$MENU_OUT" >&2; exit 1; }
  echo "$line" | awk '{ printf "%d %d\n", ($4 + $6) / 2, ($5 + $7) / 2 }'
}
# The number of lines reported so far, and the centre of an item reported after line N:
# centre_new N WHAT LEVEL POSITION (waits for it; for a level opened again at the same place).
lines() { wc -l <"$MENU_OUT"; }
centre_new() {
  local line=""
  for _ in $(seq 100); do
    line=$(tail -n +"$(($1 + 1))" "$MENU_OUT" | grep "^$2 $3 $4 " | tail -n1 || true)
    [ -n "$line" ] && break
    sleep 0.1
  done
  [ -n "$line" ] || { echo "no new $2 $3 $4 in the program's report" >&2; cat "$MENU_OUT" >&2; exit 1; }
  echo "$line" | awk '{ printf "%d %d\n", ($4 + $6) / 2, ($5 + $7) / 2 }'
}
move() { xdotool mousemove "$1" "$2"; sleep 0.3; }
