#!/usr/bin/env bash
# End-to-end check of the window system on a real X server: starts the demo
# under Xvfb, drags its caption with xdotool and looks at screenshots: the
# window moved, and its shaped corner shows the background behind it.
set -euo pipefail
cd "$(dirname "$0")/.."

demo=${WMDEMO:-build/default/program/wmdemo}
[ -x "$demo" ] || { echo "wmdemo not built: $demo" >&2; exit 1; }
source e2e/lib.sh
start_xvfb

"$demo" 100 100 >"$work/demo.log" 2>&1 &
app_pid=$!
for _ in $(seq 100); do grep -q ready "$work/demo.log" && break; sleep 0.1; done
grep -q ready "$work/demo.log" || { echo "the demo did not start:"; cat "$work/demo.log"; exit 1; }
sleep 0.5


# Screenshot into FILE once the pixel at (X, Y) shows WANTED, or after 6 s.
settle() {  # settle FILE X Y WANTED
  for _ in $(seq 30); do
    import -window root "$1"
    [ "$(pixel "$1" "$2" "$3")" = "$4" ] && return 0
    sleep 0.2
  done
}

caption="0,0,128"
settle "$work/before.png" 200 110 "$caption"
background=$(pixel "$work/before.png" 1000 700)
expect "caption drawn" "$(pixel "$work/before.png" 200 110)" "$caption"
expect "shaped corner shows the background" "$(pixel "$work/before.png" 497 102)" "$background"
expect "frame beside the corner" "$(pixel "$work/before.png" 470 110)" "$caption"

# Drag the caption by (+60, +72) in steps.
xdotool mousemove 250 112
sleep 0.2
xdotool mousedown 1
for i in 1 2 3 4 5 6; do
  xdotool mousemove $((250 + i * 10)) $((112 + i * 12))
  sleep 0.05
done
xdotool mouseup 1
settle "$work/after.png" 260 184 "$caption"
expect "caption moved" "$(pixel "$work/after.png" 260 184)" "$caption"
expect "old place is background" "$(pixel "$work/after.png" 110 105)" "$background"
expect "moved corner shows the background" "$(pixel "$work/after.png" 557 174)" "$background"

# Size from the bottom-right border by (+40, +30).
xdotool mousemove 558 470
sleep 0.2
xdotool mousedown 1
for i in 1 2 3 4; do
  xdotool mousemove $((558 + i * 10)) $((470 + i * 8))
  sleep 0.05
done
xdotool mouseup 1
settle "$work/sized.png" 400 500 "64,64,160"
expect "bottom border followed" "$(pixel "$work/sized.png" 400 500)" "64,64,160"
expect "sized corner shows the background" "$(pixel "$work/sized.png" 597 174)" "$background"

# A click in the client opens the popup there; it takes no activation.
xdotool mousemove 300 400 click 1
settle "$work/popup.png" 350 450 "255,255,225"
expect "popup shown at the click" "$(pixel "$work/popup.png" 350 450)" "255,255,225"
expect "frame still drawn under the popup's side" "$(pixel "$work/popup.png" 290 400)" "212,208,200"

if [ "$failures" -ne 0 ]; then
  cp "$work"/*.png /tmp/ 2>/dev/null || true
  echo "$failures check(s) failed; screenshots copied to /tmp"
  exit 1
fi
echo "e2e wmdemo: all checks passed"
