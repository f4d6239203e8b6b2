#!/usr/bin/env bash
# Under a window manager (openbox): the main window has a single border that maximises, the About box is a
# dialog of the main window with a fixed size and neither minimise nor maximise of its own; maximising the
# main window by a double-click on its caption widens the details pane, the tree pane keeps 204 pixels.
# Usage: window-manager.sh EXE DRIVER_LIB MDBWRITE SAMPLE_SOURCE
set -euo pipefail
exe=$1 driver=$2 mdbwrite=$3 sample=$4
here=$(cd "$(dirname "$0")" && pwd)
. "$here/sandbox.sh"
. "$here/xvfb.sh"
. "$here/desktop.sh"
fail() { echo "FAIL: $*" >&2; exit 1; }
has() { grep -qx "$2" <<<"$1"; }
panes() { /usr/bin/python3 "$here/atspi.py" herbref panes; }

herb_display "$driver" "$("$mdbwrite" --print-password "$sample")"
herb_desktop wm
herb_start "$exe"
main=$HERB_WIN
sleep 0.5

# The main window: an ordinary window that moves, minimises, maximises and closes.
actions=$(herb_atoms "$main" _NET_WM_ALLOWED_ACTIONS)
for a in MOVE MINIMIZE MAXIMIZE_HORZ MAXIMIZE_VERT CLOSE; do has "$actions" "$a" || fail "main window cannot $a"; done
[ "$(herb_atoms "$main" _NET_WM_WINDOW_TYPE)" = NORMAL ] || fail "main window type $(herb_atoms "$main" _NET_WM_WINDOW_TYPE)"
xprop -id "$main" WM_TRANSIENT_FOR | grep -q 'not found' || fail "main window belongs to another"

# A drag of its border's corner leaves its size.
herb_client_geometry "$main"
x=$CX y=$CY w=$CW h=$CH
[ "$w x $h" = "741 x 512" ] || fail "main window client $w x $h"
xdotool mousemove $((x + w)) $((y + h + 3)); sleep 0.2
xdotool mousedown 1; sleep 0.2; xdotool mousemove $((x + w + 120)) $((y + h + 90)); sleep 0.3; xdotool mouseup 1; sleep 0.5
herb_client_geometry "$main"
[ "$CW x $CH" = "741 x 512" ] || fail "the border drag resized the main window to $CW x $CH"
[ "$(panes)" = "204 529" ] || fail "panes $(panes) before maximising"

# The About box: a modal dialog of the main window, fixed in size, without minimise and maximise buttons.
xdotool mousemove $((x + 146 + 30)) $((y + 18)); sleep 0.2; xdotool click 1
box=$(herb_wait_window '^关于$') || fail "the About box did not open"
sleep 0.5
actions=$(herb_atoms "$box" _NET_WM_ALLOWED_ACTIONS)
for a in MOVE CLOSE; do has "$actions" "$a" || fail "About box cannot $a"; done
for a in RESIZE MAXIMIZE_HORZ MAXIMIZE_VERT; do ! has "$actions" "$a" || fail "About box can $a"; done
has "$(herb_atoms "$box" _NET_WM_WINDOW_TYPE)" DIALOG || fail "About box type $(herb_atoms "$box" _NET_WM_WINDOW_TYPE)"
owner=$(xprop -id "$box" WM_TRANSIENT_FOR | sed -n 's/.*window id # //p')
[ $((owner)) -eq $((main)) ] || fail "About box belongs to '$owner', not to the main window $main"
states=$(herb_atoms "$box" _NET_WM_STATE)
for s in MODAL SKIP_TASKBAR; do has "$states" "$s" || fail "About box state lacks $s"; done
# Motif hints: functions move and close only; decorations border, title and menu only.
[ "$(xprop -id "$box" _MOTIF_WM_HINTS | sed 's/.*= //')" = "0x3, 0x24, 0x1a, 0x0, 0x0" ] ||
  fail "About box Motif hints $(xprop -id "$box" _MOTIF_WM_HINTS)"
herb_client_geometry "$box"
xdotool mousemove $((CX + 272 + 37)) $((CY + 136 + 12)); sleep 0.2; xdotool click 1
for _ in $(seq 50); do xdotool search --name '^关于$' >/dev/null 2>&1 || break; sleep 0.1; done
! xdotool search --name '^关于$' >/dev/null 2>&1 || fail "the About box did not close"

# Maximised by the window manager: the layout follows; restored: back to its size.
xdotool mousemove $((x + w / 2)) $((y - 10)); sleep 0.2; xdotool click --repeat 2 --delay 80 1; sleep 1
states=$(herb_atoms "$main" _NET_WM_STATE)
has "$states" MAXIMIZED_HORZ && has "$states" MAXIMIZED_VERT || fail "main window not maximised: $states"
herb_client_geometry "$main"
read -r tree memo <<<"$(panes)"
[ "$tree" -eq 204 ] || fail "maximised, the tree pane is $tree wide"
[ "$memo" -eq $((CW - 2 * 2 - 204 - 4)) ] && [ "$memo" -gt 529 ] || fail "maximised to $CW, the details pane is $memo wide"
xdotool mousemove $((CX + CW / 2)) $((CY - 10)); sleep 0.2; xdotool click --repeat 2 --delay 80 1; sleep 1
herb_client_geometry "$main"
[ "$CW x $CH" = "741 x 512" ] || fail "restored to $CW x $CH"
[ "$(panes)" = "204 529" ] || fail "panes $(panes) after restoring"

herb_until_exit "$HERB_PID" xdotool key --window "$main" alt+F4 || fail "program did not end after Alt+F4"
echo "exit code $HERB_RC"
[ "$HERB_RC" -eq 0 ]
