#!/usr/bin/env bash
# End-to-end run of pop-ups on a real X server without a window manager: a
# press outside every window of the program closes an open drop-down list
# and an open menu, and reaches nothing of the program. Step 1's template
# combo box drops its list down; a click on the desktop (the root window)
# must close it. The window's system menu, opened from the caption's icon,
# closes the same way.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)

program=${CORVELLA_PROGRAM:-build/default/program}
[ -x "$program/corvella" ] || { echo "corvella not built: $program/corvella" >&2; exit 1; }
artefacts="$root/build/e2e"
mkdir -p "$artefacts"
source e2e/lib.sh
cp "$program/corvella" "$work/"
cp -r "$program/Templates" "$work/"
start_xvfb

run_program "$work/corvella"
client_origin
x0=$X; y0=$Y
client_pixel() { pixel "$1" $((cx + $2)) $((cy + $3)); }
shot() { sleep 0.5; import -window root "$1"; }
click() { xdotool mousemove $((cx + $1)) $((cy + $2)) click 1; sleep 0.5; }
# The mapped override-redirect windows: the open pop-ups.
popups() {
  xwininfo -root -children | grep -E '^ +0x' | awk '{print $1}' | while read -r id; do
    xwininfo -id "$id" | grep -q 'Override Redirect State: yes' && xwininfo -id "$id" | grep -q 'IsViewable' && echo "$id"
  done | wc -l
}

face="212,208,200"
# A point in the drop-down list's first rows, below the template field
# (client coordinates), and the desktop far from the window.
list_x=125; list_y=185
desktop_x=$((x0 / 2)); desktop_y=$((y0 / 2))

click 68 16            # Start Wizard: step 1 with the template combo box
shot "$work/closed.png"
expect "step 1: nothing below the template field" "$(client_pixel "$work/closed.png" $list_x $list_y)" "$face"
expect "no pop-up is open" "$(popups)" "0"

click 255 157          # the combo box's button
shot "$work/dropped.png"
expect "the button drops the list down" "$(popups)" "1"
if [ "$(client_pixel "$work/dropped.png" $list_x $list_y)" != "$face" ]; then
  echo "ok   the list shows below the field"
else
  echo "FAIL the list does not show below the field"; failures=$((failures + 1))
fi

xdotool mousemove $desktop_x $desktop_y click 1
shot "$work/outside.png"
expect "a click on the desktop closes the list" "$(popups)" "0"
expect "the list is gone from the screen" "$(client_pixel "$work/outside.png" $list_x $list_y)" "$face"
expect "the preview stays the chosen template's" \
  "$(client_pixel "$work/outside.png" 400 250)" "$(client_pixel "$work/closed.png" 400 250)"

# The program takes the next click as usual: the button drops the list
# again, and a click inside the window (not on the list) closes it too.
click 255 157
expect "the list drops down again" "$(popups)" "1"
click 600 400
expect "a click in the window closes it" "$(popups)" "0"

# The system menu from the caption's icon, closed by the desktop.
xdotool mousemove $((X + 10)) $((Y + 12)) click 1
sleep 0.5
expect "the icon opens the system menu" "$(popups)" "1"
xdotool mousemove $desktop_x $desktop_y click 1
sleep 0.5
expect "a click on the desktop closes the menu" "$(popups)" "0"
eval "$(xdotool getwindowgeometry --shell "$window")"
expect "the window stays where it was" "$X,$Y" "$x0,$y0"

if [ "$failures" -ne 0 ]; then
  cp "$work"/*.png "$artefacts/" 2>/dev/null || true
  cat "$work/corvella.log"
  echo "$failures check(s) failed; screenshots copied to $artefacts"
  exit 1
fi
echo "e2e pop-ups: all checks passed"
