#!/usr/bin/env bash
# End-to-end run of the tray icon on a real X server without a window
# manager. traydemo's window shows the skinned frame's built-in look with a
# minimize-to-tray button. With trayhost as the desktop's tray: the tray
# button hides the window and docks an icon (trayhost reports it, the icon
# shows pixels of its picture), a click on the icon brings the window back
# and takes the icon away; when the tray quits while the window is hidden,
# the window comes back. Then without a tray: the tray button minimizes
# the window instead (to the strip along the bottom, as nothing else keeps
# a minimized window here), and no icon is docked anywhere.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)

demo=${CORVELLA_TRAYDEMO:-build/default/tools/traydemo/traydemo}
trayhost=${CORVELLA_TRAYHOST:-build/default/tools/trayhost/trayhost}
[ -x "$demo" ] || { echo "traydemo not built: $demo" >&2; exit 1; }
[ -x "$trayhost" ] || { echo "trayhost not built: $trayhost" >&2; exit 1; }
artefacts="$root/build/e2e"
mkdir -p "$artefacts"
source e2e/lib.sh
start_xvfb

host_pid=""
stop_host() { [ -n "$host_pid" ] && { kill "$host_pid" 2>/dev/null; wait "$host_pid" 2>/dev/null; } || true; host_pid=""; }
trap 'stop_host; cleanup' EXIT

window=""
start_demo() {
  "$demo" >"$work/demo.log" 2>&1 &
  app_pid=$!
  window=""
  for _ in $(seq 100); do
    window=$(xdotool search --onlyvisible --name '^Tray demo$' 2>/dev/null | head -1 || true)
    [ -n "$window" ] && break
    sleep 0.1
  done
  [ -n "$window" ] || { echo "the demo window did not appear:"; cat "$work/demo.log"; exit 1; }
  sleep 1
  eval "$(xdotool getwindowgeometry --shell "$window")"
}
stop_demo() { kill "$app_pid" 2>/dev/null; wait "$app_pid" 2>/dev/null || true; app_pid=""; }
# The built-in look of a 400-wide frame with close, maximize, minimize and
# minimize to tray puts the tray button at (329, 4, 346, 21).
click_tray_button() { xdotool mousemove $((X + 337)) $((Y + 12)) click 1; sleep 1; }
# wait_for FILE TEXT: up to 5 s for a line to show up in a log.
wait_for() {
  for _ in $(seq 50); do grep -q "$2" "$1" && return 0; sleep 0.1; done
  return 1
}
visible() { xdotool search --onlyvisible --name '^Tray demo$' 2>/dev/null | grep -qx "$window" && echo yes || echo no; }

# --- With a tray --------------------------------------------------------------
"$trayhost" >"$work/tray.log" 2>&1 &
host_pid=$!
wait_for "$work/tray.log" '^ready' || { echo "trayhost did not start:"; cat "$work/tray.log"; exit 1; }
start_demo
expect "tray: window shown" "$(visible)" yes
click_tray_button
wait_for "$work/tray.log" '^docked' || true
docked=$(grep '^docked' "$work/tray.log" | head -1 || true)
expect "tray: icon docked with the window's title" "$(echo "$docked" | cut -d' ' -f5-)" "Tray demo"
expect "tray: the demo hid to the tray" "$(grep -c '^hidden to tray$' "$work/demo.log" || true)" 1
expect "tray: window hidden" "$(visible)" no
icon=$(echo "$docked" | cut -d' ' -f2)
ix=$(echo "$docked" | cut -d' ' -f3)
iy=$(echo "$docked" | cut -d' ' -f4)
import -window root "$work/docked.png"
cp "$work/docked.png" "$artefacts/tray-docked.png"
# The built-in picture: a square in the selection colour framed in the
# shadow colour, scaled to the 22 x 22 icon.
expect "tray: icon centre painted" "$(pixel "$work/docked.png" $((ix + 11)) $((iy + 11)))" "10,36,106"
expect "tray: icon edge painted" "$(pixel "$work/docked.png" $((ix + 0)) $((iy + 11)))" "128,128,128"
xdotool mousemove --window "$icon" 11 11 click 1
wait_for "$work/demo.log" '^restored from tray$' || true
sleep 0.5
expect "tray: click restores" "$(grep -c '^restored from tray$' "$work/demo.log" || true)" 1
expect "tray: window shown again" "$(visible)" yes
wait_for "$work/tray.log" "^removed $icon" || true
expect "tray: icon removed" "$(grep -c "^removed $icon" "$work/tray.log" || true)" 1
# Once more: the second hide docks a new icon, closing the program removes it.
eval "$(xdotool getwindowgeometry --shell "$window")"
click_tray_button
expect "tray: second hide" "$(grep -c '^docked' "$work/tray.log" || true)" 2
stop_demo
sleep 0.5
expect "tray: icon gone with the program" "$(grep -c '^removed' "$work/tray.log" || true)" 2
# A tray that quits while the window is hidden to it: the window comes back.
start_demo
click_tray_button
expect "tray: hidden before the tray quits" "$(visible)" no
stop_host
wait_for "$work/demo.log" '^restored from tray$' || true
sleep 0.5
expect "tray quit: the window came back" "$(visible)" yes
stop_demo

# --- Without a tray -------------------------------------------------------------
start_demo
click_tray_button
wait_for "$work/demo.log" '^minimized$' || true
expect "no tray: the demo minimized" "$(grep -c '^minimized$' "$work/demo.log" || true)" 1
# With no window manager to keep it either, the minimized window stays on the
# screen as a strip along the bottom, from where it can be brought back.
expect "no tray: the window stays reachable" "$(visible)" yes
eval "$(xdotool getwindowgeometry --shell "$window")"
expect "no tray: the window is a strip along the bottom" "$((Y + HEIGHT))" "768"
stop_demo

if [ "$failures" -ne 0 ]; then
  echo "$failures check(s) failed"
  exit 1
fi
echo "tray: all checks passed"
