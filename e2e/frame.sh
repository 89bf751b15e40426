#!/usr/bin/env bash
# End-to-end run of the skinned window frame on a real X server without a
# window manager. First without a skin: the built-in look's bevel and caption
# lines, and a hot close button. Then with the frame test skin
# (tests/skinform/make_frame_skin.py, packed by skinpack): the skin's caption,
# borders and shape on the screen; the system menu in the skin's menu look;
# a hot button's image; maximize and restore
# by the caption button; a drag of the caption; sizing from the bottom-right
# corner, with the border following; minimize without a window manager,
# which leaves a strip along the bottom that restores; and closing by the
# close button.
# Then, when twm is installed, once more under it: the minimize button
# iconifies the window, and mapping it again (what a task bar does) brings it
# back, drawn and working, and the text typed into a field after the
# restore arrives there.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)

program=${CORVELLA_PROGRAM:-build/default/program}
skinpack=${CORVELLA_SKINPACK:-build/default/tools/skinpack/skinpack}
[ -x "$program/corvella" ] || { echo "corvella not built: $program/corvella" >&2; exit 1; }
[ -x "$skinpack" ] || { echo "skinpack not built: $skinpack" >&2; exit 1; }
artefacts="$root/build/e2e"
mkdir -p "$artefacts"
source e2e/lib.sh
cp "$program/corvella" "$work/"
cp -r "$program/Templates" "$work/"
start_xvfb

window=""
start() {  # starts the program and waits for its window
  run_program "$work/corvella"
  geometry
}
geometry() { eval "$(xdotool getwindowgeometry --shell "$window")"; }
shot() { sleep 0.5; import -window root "$1"; }
at() { pixel "$1" $((X + $2)) $((Y + $3)); }  # window coordinates
hover() { xdotool mousemove $((X + $1)) $((Y + $2)); sleep 0.4; }
click() { xdotool mousemove $((X + $1)) $((Y + $2)) click 1; sleep 0.8; geometry; }
drag() {  # drag FROM_X FROM_Y BY_X BY_Y (window coordinates)
  local x=$((X + $1)) y=$((Y + $2))
  xdotool mousemove $x $y mousedown 1 mousemove $((x + $3 / 2)) $((y + $4 / 2)) sleep 0.2 \
    mousemove $((x + $3)) $((y + $4)) sleep 0.2 mouseup 1
  sleep 0.8
  geometry
}

# --- The built-in look ------------------------------------------------------
start
shot "$work/plain.png"
expect "plain: outer bevel light" "$(at "$work/plain.png" 0 0)" "212,208,200"
expect "plain: caption line highlight" "$(at "$work/plain.png" 100 5)" "255,255,255"
expect "plain: caption line shadow" "$(at "$work/plain.png" 100 6)" "128,128,128"
# The close button is the last 17 pixels before the 3-pixel border.
hover $((WIDTH - 12)) 12
shot "$work/plain-hot.png"
expect "plain: hot close button's fill" "$(at "$work/plain-hot.png" $((WIDTH - 18)) 6)" "182,189,210"
kill "$app_pid"; wait "$app_pid" 2>/dev/null || true; app_pid=""

# --- The skin ------------------------------------------------------------------
python3 tests/skinform/make_frame_skin.py "$work/skin"
"$skinpack" pack "$work/skin/skin.ini" "$work/dbskin.dat"
printf '[Settings]\r\nAppName=Corvella\r\n' >"$work/dbconfig.dat"
border="40,80,160"; caption="60,110,200"; desktop="0,0,0"
start
x0=$X; y0=$Y; w0=$WIDTH; h0=$HEIGHT
shot "$work/skin.png"
expect "skin: caption band" "$(at "$work/skin.png" 7 8)" "$caption"
expect "skin: left border" "$(at "$work/skin.png" 2 300)" "$border"
expect "skin: bottom border" "$(at "$work/skin.png" 300 $((HEIGHT - 2)))" "$border"
expect "skin: right border" "$(at "$work/skin.png" $((WIDTH - 3)) 300)" "$border"
expect "skin: shape cuts the top-left corner" "$(at "$work/skin.png" 0 0)" "$desktop"
expect "skin: shape cuts the top-right corner" "$(at "$work/skin.png" $((WIDTH - 1)) 0)" "$desktop"
expect "skin: shape keeps the top edge" "$(at "$work/skin.png" 3 0)" "$border"
# Buttons float right to left from the caption rect's right edge, 16 wide
# with 2 pixels between: close, maximize, minimize.
close_x=$((WIDTH - 5 - 8)); max_x=$((WIDTH - 5 - 16 - 2 - 8)); min_x=$((WIDTH - 5 - 2 * 18 - 8))
expect "skin: close button" "$(at "$work/skin.png" $close_x 12)" "200,40,40"
expect "skin: maximize button" "$(at "$work/skin.png" $max_x 12)" "40,160,40"
expect "skin: minimize button" "$(at "$work/skin.png" $min_x 12)" "200,200,40"
# The system menu from a right click on the caption, in the skin's popup
# picture and menu item images; Esc closes it.
xdotool mousemove $((X + 100)) $((Y + 12)) click 3
sleep 0.5
shot "$work/sysmenu.png"
# The menu hangs from the pointer: its corner there, its first item (in the
# normal item image, which the pointer does not touch) 4 pixels in.
expect "system menu: the popup picture's border" "$(pixel "$work/sysmenu.png" $((X + 101)) $((Y + 13)))" "120,40,120"
expect "system menu: an item in the skin's item image" "$(pixel "$work/sysmenu.png" $((X + 100 + 6)) $((Y + 12 + 6)))" "220,200,230"
xdotool key Escape
sleep 0.5
shot "$work/sysmenu-closed.png"
expect "system menu: Esc closes it" "$(at "$work/sysmenu-closed.png" 100 40)" "$(at "$work/skin.png" 100 40)"
hover $close_x 12
shot "$work/skin-hot.png"
expect "skin: hot close button" "$(at "$work/skin-hot.png" $close_x 12)" "255,90,90"
hover $((WIDTH + 40)) 12  # out over the desktop
shot "$work/skin-left.png"
expect "skin: the close button cools when the pointer leaves" "$(at "$work/skin-left.png" $close_x 12)" "200,40,40"
hover 300 300

click $max_x 12
expect "maximize fills the screen less a pixel" "$X,$Y,$WIDTH,$HEIGHT" "1,1,1022,766"
shot "$work/maximized.png"
expect "maximized: restore image" "$(at "$work/maximized.png" $((WIDTH - 5 - 16 - 2 - 8)) 12)" "20,90,20"
expect "maximized: right border" "$(at "$work/maximized.png" $((WIDTH - 3)) 300)" "$border"
click $((WIDTH - 5 - 16 - 2 - 8)) 12
expect "restore brings the bounds back" "$X,$Y,$WIDTH,$HEIGHT" "$x0,$y0,$w0,$h0"

drag 200 12 100 50
expect "dragging the caption by (100, 50) moves the window by as much" "$X,$Y,$WIDTH,$HEIGHT" \
  "$((x0 + 100)),$((y0 + 50)),$w0,$h0"
# A quick drag in many small steps, back again: the window keeps up with
# the pointer to the last step.
x=$((X + 200)); y=$((Y + 12))
steps=(mousemove $x $y mousedown 1)
for i in $(seq 1 25); do steps+=(mousemove $((x - 4 * i)) $((y - 2 * i))); done
xdotool "${steps[@]}" sleep 0.2 mouseup 1
sleep 0.8
geometry
expect "a quick drag back in 25 steps" "$X,$Y,$WIDTH,$HEIGHT" "$x0,$y0,$w0,$h0"
w1=$WIDTH; h1=$HEIGHT
drag $((WIDTH - 2)) $((HEIGHT - 2)) 40 20
if [ "$WIDTH" -gt "$w1" ] && [ "$HEIGHT" -gt "$h1" ]; then
  echo "ok   the bottom-right corner sizes the window"
else
  echo "FAIL sizing from the corner: $WIDTH x $HEIGHT from $w1 x $h1"; failures=$((failures + 1))
fi
hover -40 -40
shot "$work/sized.png"
expect "sized: right border follows" "$(at "$work/sized.png" $((WIDTH - 3)) 300)" "$border"
expect "sized: close button follows" "$(at "$work/sized.png" $((WIDTH - 5 - 8)) 12)" "200,40,40"
expect "sized: shape follows" "$(at "$work/sized.png" $((WIDTH - 1)) 0)" "$desktop"

# With no window manager to keep it, minimize leaves the window on the screen
# as a strip along the bottom of the work area (the whole screen here), and
# the strip's own button brings it back.
before="$X,$Y,$WIDTH,$HEIGHT"
click $((WIDTH - 5 - 2 * 18 - 8)) 12
expect "no window manager: minimize keeps the window on the screen" \
  "$(xdotool search --onlyvisible --name '^Corvella$' 2>/dev/null | grep -cx "$window" || true)" "1"
expect "no window manager: the window is a strip along the bottom" "$X,$((Y + HEIGHT))" "0,768"
click $((WIDTH - 5 - 2 * 18 - 8)) 12
expect "no window manager: the strip restores" "$X,$Y,$WIDTH,$HEIGHT" "$before"

click $((WIDTH - 5 - 8)) 12
for _ in $(seq 30); do kill -0 "$app_pid" 2>/dev/null || break; sleep 0.1; done
if kill -0 "$app_pid" 2>/dev/null; then
  echo "FAIL the close button did not close the program"; failures=$((failures + 1))
else
  echo "ok   the close button closes the program"; app_pid=""
fi

# --- Under a window manager ------------------------------------------------------
if command -v twm >/dev/null; then
  printf '%s\n' NoTitle RandomPlacement 'UsePPosition "on"' 'TitleFont "fixed"' 'ResizeFont "fixed"' \
    'MenuFont "fixed"' 'IconFont "fixed"' 'IconManagerFont "fixed"' >"$work/twmrc"
  twm -display "$DISPLAY" -f "$work/twmrc" >"$work/twm.log" 2>&1 &
  wm_pid=$!
  trap 'kill $wm_pid 2>/dev/null || true; cleanup' EXIT
  sleep 1
  start
  wm_state() { xprop -id "$window" WM_STATE | sed -n 's/.*window state: //p'; }
  expect "twm: the window is managed" "$(wm_state)" "Normal"
  hover $min_x 12
  click $min_x 12
  expect "twm: minimize iconifies" "$(wm_state)" "Iconic"
  xdotool windowmap "$window"
  sleep 1
  geometry
  expect "twm: mapped again, it is back" "$(wm_state)" "Normal"
  shot "$work/twm-restored.png"
  expect "twm: restored window shows its caption" "$(at "$work/twm-restored.png" 7 8)" "$caption"
  click $max_x 12
  if [ "$WIDTH" -gt 1000 ]; then
    echo "ok   twm: maximize works after the restore"
  else
    echo "FAIL twm: maximize after the restore gave $WIDTH x $HEIGHT"; failures=$((failures + 1))
  fi
  # Typing goes on after a minimize and a restore: the restored window is
  # the active one again, with the keyboard in the field that had it.
  kill "$app_pid"; wait "$app_pid" 2>/dev/null || true; app_pid=""
  rm -f "$work/settings.dat"
  # A German keyboard has the capital accents on keys of their own: xdotool
  # would otherwise map them to a spare key for a moment, which is flaky.
  setxkbmap -display "$DISPLAY" de
  start
  skin_frame "$work/dbskin.dat"
  client_origin
  cclick() { xdotool mousemove $((cx + $1)) $((cy + $2)) click 1; sleep 0.5; }
  cclick 68 16                    # Start Wizard
  cclick 180 505                  # Next: step 2
  cclick 290 88                   # the Title field
  xdotool type --delay 30 "Über"
  sleep 0.3
  click $min_x 12
  expect "twm: minimized before typing on" "$(wm_state)" "Iconic"
  xdotool windowmap "$window"
  sleep 1
  expect "twm: restored for typing" "$(wm_state)" "Normal"
  xdotool type --delay 30 " Ärger"
  sleep 0.3
  geometry
  client_origin
  cclick 336 16                   # Save Configuration
  sleep 0.5
  xdotool key Return              # the "Information" box
  sleep 0.5
  title=$(python3 -c '
import re, sys
data = open(sys.argv[1], "rb").read()
m = re.search(rb"<%%Title%%>(.*?)<%%/Title%%>", data)
print(m.group(1).decode("cp1252") if m else "none")' "$work/settings.dat" 2>/dev/null || echo "no settings.dat")
  expect "twm: the text typed after the restore arrives" "$title" "Über Ärger"
else
  echo "skip no twm: the run under a window manager"
fi

if [ "$failures" -ne 0 ]; then
  cp "$work"/*.png "$artefacts/" 2>/dev/null || true
  cat "$work/corvella.log"
  echo "$failures check(s) failed; screenshots copied to $artefacts"
  exit 1
fi
echo "e2e frame: all checks passed"
