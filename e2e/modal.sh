#!/usr/bin/env bash
# Modal boxes own the input. With the Finish button focused, odd rounds load a
# settings file that fails to load (the crash reporter's error dialog, caption
# "Error.") and even rounds save the configuration (the skinned message box in
# its skinned frame, caption "Information"). Return closes the box, must not
# press Finish behind it (no page file may appear), and the very next click on
# the window (Start Wizard) must work. Repeated many times.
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
printf '<%%%%Title%%%%>Loaded<%%%%/Title%%%%>\r\n<%%%%HSize%%%%>big<%%%%/HSize%%%%>\r\n' >"$work/broken-settings.dat"
cp "$work/broken-settings.dat" "$work/settings.dat"
start_xvfb

run_program "$work/corvella"
client_origin

client_pixel() { pixel "$1" $((cx + $2)) $((cy + $3)); }
shot() { sleep 0.4; import -window root "$1"; }
click() { xdotool mousemove $((cx + $1)) $((cy + $2)) click 1; sleep 0.3; }
# Presses the Finish button and lets go beside it: the button takes the
# focus without being clicked.
focus_finish() {
  xdotool mousemove $((cx + 90)) $((cy + 238)) mousedown 1
  sleep 0.2
  xdotool mousemove $((cx + 300)) $((cy + 300)) mouseup 1
  sleep 0.3
}
# The box of the round: the reporter's dialog or the skinned message box.
box_name='^Error\.$'
box_count() { xdotool search --onlyvisible --name "$box_name" 2>/dev/null | wc -l; }
# Waits up to three seconds for the number of boxes to become N.
wait_boxes() { for _ in $(seq 30); do [ "$(box_count)" = "$1" ] && return; sleep 0.1; done; }
# The box's look at two places relative to its corner.
box_pixels() {
  local box bx by
  box=$(xdotool search --onlyvisible --name "$box_name" 2>/dev/null | head -1)
  [ -n "$box" ] || { echo none; return; }
  eval "$(xdotool getwindowgeometry --shell "$box" | sed 's/^/b/')"
  import -window root "$work/box.png"
  local out="" point
  for point in "$@"; do
    out="$out $(pixel "$work/box.png" $((bX + ${point%,*})) $((bY + ${point#*,})))"
  done
  echo $out
}

face="212,208,200"
# Inside the template box of step 1; plain face beside the radio boxes of the
# finish page.
probe_x=174; probe_y=154

rounds=${MODAL_ROUNDS:-8}
click 68 16                       # Start Wizard
for round in $(seq "$rounds"); do
  for _ in 1 2 3 4; do click 180 505; done   # Next to the finish page
  focus_finish
  if [ $((round % 2)) -eq 1 ]; then
    box_name='^Error\.$'
    cp "$work/broken-settings.dat" "$work/settings.dat"
    click 200 16                  # Load Configuration: the reporter's dialog
  else
    box_name='^Information$'
    click 336 16                  # Save Configuration: the skinned box
  fi
  wait_boxes 1
  sleep 0.3
  expect "round $round: the box is up" "$(box_count)" "1"
  # The reporter's dialog shows its monitor picture with the red cross 8
  # pixels inside its client area (which starts 3 pixels right of and 19
  # below the dialog's corner). The skinned box sits in the skinned frame's
  # built-in look (its client area starts 3 pixels right of and 22 below the
  # corner), whose caption grooves run beside the title: a light line above
  # a dark one.
  [ "$round" -eq 1 ] && expect "the error box is the reporter's dialog with its picture" \
    "$(box_pixels 27,40)" "255,64,64"
  [ "$round" -eq 2 ] && expect "the information box is the skinned one in the skinned frame" \
    "$(box_pixels 30,5 30,6)" "255,255,255 128,128,128"
  xdotool key Return              # closes the box
  wait_boxes 0
  expect "round $round: the box is gone" "$(box_count)" "0"
  expect "round $round: Return did not press Finish" "$([ -e "$work/Output/squeeze.htm" ] && echo yes || echo no)" "no"
  click 68 16                     # Start Wizard: the very next click
  shot "$work/round.png"
  shown=$(client_pixel "$work/round.png" $probe_x $probe_y)
  expect "round $round: the first click after the box works" "$([ "$shown" != "$face" ] && echo step1 || echo "not step 1")" "step1"
done

# Rounds with the mouse only: Finish writes the page and shows the
# "Information" box, whose OK is clicked. One click closes the box (the
# button behind it let go of the mouse when the box came), nothing is raised
# above it meanwhile, and the very next click on the window works. The box's
# OK is centred in its bottom row: 25 high, 10 above the frame's 3-pixel
# bottom border.
box_name='^Information$'
rm -rf "$work/Output"
mouse_rounds=${MODAL_MOUSE_ROUNDS:-4}
for round in $(seq "$mouse_rounds"); do
  for _ in 1 2 3 4; do click 180 505; done   # Next to the finish page
  click 90 238                    # Finish, with the mouse
  wait_boxes 1
  sleep 0.3
  expect "mouse round $round: Finish shows the box" "$(box_count)" "1"
  box=$(xdotool search --onlyvisible --name "$box_name" 2>/dev/null | head -1)
  [ -n "$box" ] || continue
  eval "$(xdotool getwindowgeometry --shell "$box" | sed 's/^/b/')"
  xdotool mousemove $((bX + bWIDTH / 2)) $((bY + bHEIGHT - 3 - 10 - 12)) click 1
  wait_boxes 0
  expect "mouse round $round: one click on OK closes the box" "$(box_count)" "0"
  sleep 0.5
  expect "mouse round $round: no second box comes" "$(box_count)" "0"
  click 68 16                     # Start Wizard: the very next click
  shot "$work/mouse-round.png"
  shown=$(client_pixel "$work/mouse-round.png" $probe_x $probe_y)
  expect "mouse round $round: the first click after the box works" "$([ "$shown" != "$face" ] && echo step1 || echo "not step 1")" "step1"
done
expect "the mouse rounds wrote the page" "$([ -s "$work/Output/squeeze.htm" ] && echo yes || echo no)" "yes"

if [ "$failures" -ne 0 ]; then
  cp "$work"/*.png "$artefacts/" 2>/dev/null || true
  cp "$work/corvella.log" "$artefacts/"; cat "$work/corvella.log"
  echo "$failures check(s) failed; screenshots copied to $artefacts"
  exit 1
fi
echo "e2e modal: all checks passed"
