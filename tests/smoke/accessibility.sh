#!/usr/bin/env bash
# Read through the desktop's accessibility bus, as a screen reader does: the tool bar shows four push
# buttons with their captions, the status bar its three panels as labels (the middle one the maker's
# line); pressing "关于" opens the About box, a dialog whose "关闭" closes it when
# pressed; pressing "退出" ends the program with exit code 0.
# Usage: accessibility.sh EXE DRIVER_LIB MDBWRITE SAMPLE_SOURCE
set -euo pipefail
exe=$1 driver=$2 mdbwrite=$3 sample=$4
here=$(cd "$(dirname "$0")" && pwd)
. "$here/sandbox.sh"
. "$here/xvfb.sh"
. "$here/desktop.sh"
atspi() { /usr/bin/python3 "$here/atspi.py" herbref "$@"; }

herb_display "$driver" "$("$mdbwrite" --print-password "$sample")"
herb_desktop
herb_start "$exe"
expected='push button|查询|enabled|Press
push button|维护|enabled|Press
push button|关于|enabled|Press
push button|退出|enabled|Press'
seen=$(atspi toolbar)
[ "$seen" = "$expected" ] || { printf 'tool bar read as:\n%s\n' "$seen" >&2; exit 1; }
seen=$(atspi statusbar)
[ "$(wc -l <<<"$seen")" -eq 3 ] && [ "$(sed -n '1p;3p' <<<"$seen" | sort -u)" = "label|" ] &&
  sed -n 2p <<<"$seen" | grep -qx 'label|栖禾软件 .*  www\..*' ||
  { printf 'status bar read as:\n%s\n' "$seen" >&2; exit 1; }
atspi press 关于
herb_wait_window '^关于$' >/dev/null || { echo "pressing 关于 opened no About box" >&2; exit 1; }
expected='dialog|关于
push button|关闭|enabled|Press,SetFocus'
seen=$(atspi dialog)
[ "$seen" = "$expected" ] || { printf 'About box read as:\n%s\n' "$seen" >&2; exit 1; }
atspi press 关闭
for _ in $(seq 50); do xdotool search --name '^关于$' >/dev/null 2>&1 || break; sleep 0.1; done
! xdotool search --name '^关于$' >/dev/null 2>&1 || { echo "pressing 关闭 left the About box open" >&2; exit 1; }
atspi press 退出
for _ in $(seq 50); do
  kill -0 "$HERB_PID" 2>/dev/null || break
  sleep 0.1
done
! kill -0 "$HERB_PID" 2>/dev/null || { echo "program did not end after pressing 退出" >&2; exit 1; }
rc=0
wait "$HERB_PID" || rc=$?
echo "exit code $rc"
[ "$rc" -eq 0 ]
