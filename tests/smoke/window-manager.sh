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
managed() { has "$(herb_atoms "$1" _NET_WM_ALLOWED_ACTIONS)" CLOSE; }  # openbox has given its actions

herb_display "$driver" "$("$mdbwrite" --print-password "$sample")"
herb_desktop wm
herb_start "$exe"
main=$HERB_WIN
herb_eventually managed "$main" || fail "the main window is not managed"

# The main window: an ordinary window that moves, minimises, maximises and closes.
actions=$(herb_atoms "$main" _NET_WM_ALLOWED_ACTIONS)
for a in MOVE MINIMIZE MAXIMIZE_HORZ MAXIMIZE_VERT CLOSE; do has "$actions" "$a" || fail "main window cannot $a"; done
[ "$(herb_atoms "$main" _NET_WM_WINDOW_TYPE)" = NORMAL ] || fail "main window type $(herb_atoms "$main" _NET_WM_WINDOW_TYPE)"
xprop -id "$main" WM_TRANSIENT_FOR | grep -q 'not found' || fail "main window belongs to another"
motif() { xprop -id "$1" _MOTIF_WM_HINTS | sed 's/.*= //'; }
# Motif hints: functions move, resize (for maximising), minimise, maximise, close; decorations border,
# title, menu, minimise and maximise buttons, no resize handles.
[ "$(motif "$main")" = "0x3, 0x3e, 0x7a, 0x0, 0x0" ] || fail "main window Motif hints $(motif "$main")"

# A drag of its border's corner leaves its size.
herb_client_geometry "$main"
x=$CX y=$CY w=$CW h=$CH
[ "$w x $h" = "741 x 512" ] || fail "main window client $w x $h"
# The grip at the right end of openbox's handle under the client area; the pointer moves in steps.
xdotool mousemove $((x + w - 5)) $((y + h + 2)); sleep 0.2
xdotool mousedown 1; sleep 0.2
for s in 1 2 3 4; do xdotool mousemove $((x + w - 5 + 30 * s)) $((y + h + 2 + 20 * s)); sleep 0.1; done
sleep 0.3
herb_client_geometry "$main"
[ "$CW x $CH" = "741 x 512" ] || fail "dragging the border resizes the main window to $CW x $CH"
xdotool mouseup 1; sleep 0.5
herb_client_geometry "$main"
[ "$CW x $CH" = "741 x 512" ] || fail "the border drag resized the main window to $CW x $CH"
[ "$(panes)" = "204 529" ] || fail "panes $(panes) before maximising"

# The About box: a modal dialog of the main window, fixed in size, without minimise and maximise buttons.
xdotool mousemove $((x + 146 + 30)) $((y + 18)); sleep 0.2
herb_input_until "xdotool search --name '^关于$' >/dev/null" xdotool click 1 || fail "the About box did not open"
box=$(herb_wait_window '^关于$')
herb_eventually managed "$box" || fail "the About box is not managed"
actions=$(herb_atoms "$box" _NET_WM_ALLOWED_ACTIONS)
for a in MOVE CLOSE; do has "$actions" "$a" || fail "About box cannot $a"; done
for a in RESIZE MAXIMIZE_HORZ MAXIMIZE_VERT; do ! has "$actions" "$a" || fail "About box can $a"; done
has "$(herb_atoms "$box" _NET_WM_WINDOW_TYPE)" DIALOG || fail "About box type $(herb_atoms "$box" _NET_WM_WINDOW_TYPE)"
owner=$(xprop -id "$box" WM_TRANSIENT_FOR | sed -n 's/.*window id # //p')
[ $((owner)) -eq $((main)) ] || fail "About box belongs to '$owner', not to the main window $main"
states=$(herb_atoms "$box" _NET_WM_STATE)
for s in MODAL SKIP_TASKBAR; do has "$states" "$s" || fail "About box state lacks $s"; done
# Motif hints: functions move and close only; decorations border, title and menu only.
[ "$(motif "$box")" = "0x3, 0x24, 0x1a, 0x0, 0x0" ] || fail "About box Motif hints $(motif "$box")"
herb_client_geometry "$box"
xdotool mousemove $((CX + 272 + 37)) $((CY + 136 + 12)); sleep 0.2
herb_input_until "! xdotool search --name '^关于$' >/dev/null" xdotool click 1 || fail "the About box did not close"

# Maximised by the window manager: the layout follows; restored: back to its size.
maximised() { [ "$(herb_atoms "$main" _NET_WM_STATE | grep -c '^MAXIMIZED_')" -eq "$1" ]; }
laid_out() {
  herb_client_geometry "$main"
  [ "$(panes)" = "204 $((CW - 2 * 2 - 204 - 4))" ]
}
double_click_caption() { xdotool mousemove $((CX + CW / 2)) $((CY - 10)) click --repeat 2 --delay 80 1; }
herb_client_geometry "$main"
herb_input_until "maximised 2" double_click_caption || fail "main window not maximised"
herb_eventually laid_out || fail "maximised to $CW x $CH, the panes are $(panes) wide"
[ "$CW" -gt 741 ] || fail "maximised to only $CW x $CH"
herb_input_until "maximised 0" double_click_caption || fail "main window not restored"
herb_eventually laid_out || fail "restored to $CW x $CH, the panes are $(panes) wide"
[ "$CW x $CH" = "741 x 512" ] || fail "restored to $CW x $CH"

herb_until_exit "$HERB_PID" xdotool key --window "$main" alt+F4 || fail "program did not end after Alt+F4"
echo "exit code $HERB_RC"
[ "$HERB_RC" -eq 0 ]
