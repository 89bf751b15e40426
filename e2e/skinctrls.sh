#!/usr/bin/env bash
# End-to-end run of the skinned controls on a real X server. The controls'
# test skin (made by its generator and packed with skinpack) goes beside a
# copy of the program as dbskin.dat, with a branding file that loads it. The
# tool bar must show the skin's panel texture and its buttons their normal
# skin image; with the pointer on Start Wizard the button fades to its hot
# image.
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
python3 tests/skinctrls/make_test_skin.py "$work/skin"
"$skinpack" pack "$work/skin/skin.ini" "$work/dbskin.dat"
printf '[Settings]\r\nAppName=Corvella\r\n' >"$work/dbconfig.dat"
start_xvfb

run_program "$work/corvella"
# The test skin describes controls only, no window frame: the skinned frame
# then gives the whole window to the client area.
cx=$X
cy=$Y
client_pixel() { pixel "$1" $((cx + $2)) $((cy + $3)); }
shot() { sleep 0.5; import -window root "$1"; }

# The test skin's colours (tests/skinctrls/make_test_skin.py).
panel_fill="220,210,150"
button_normal="200,60,60"
button_hot="60,200,60"

xdotool mousemove $((cx + 700)) $((cy + 300))
shot "$work/skinned.png"
expect "the tool bar shows the panel texture" "$(client_pixel "$work/skinned.png" 700 16)" "$panel_fill"
expect "Start Wizard shows its normal image" "$(client_pixel "$work/skinned.png" 8 16)" "$button_normal"
expect "Make Money shows its normal image" "$(client_pixel "$work/skinned.png" 507 16)" "$button_normal"

xdotool mousemove $((cx + 68)) $((cy + 16))
sleep 0.5
shot "$work/hot.png"
expect "Start Wizard under the pointer shows its hot image" "$(client_pixel "$work/hot.png" 8 16)" "$button_hot"
expect "Help stays normal" "$(client_pixel "$work/hot.png" 404 16)" "$button_normal"

cp "$work/hot.png" "$artefacts/skinctrls.png"

# Step 2's fields in the skin: the title edit, the memos and the combo boxes.
xdotool mousemove $((cx + 68)) $((cy + 16)) click 1
sleep 0.3
# Next sits in the wizard bar, which is docked above the link strip at the
# bottom of the client area (the window's height here): 51 pixels up.
xdotool mousemove $((cx + 180)) $((cy + HEIGHT - 51)) click 1
sleep 0.3
xdotool mousemove $((cx + 700)) $((cy + 40))
shot "$work/step2.png"
cp "$work/step2.png" "$artefacts/skinctrls-step2.png"
expect "the title field has the edit's border" "$(client_pixel "$work/step2.png" 58 88)" "100,50,0"
expect "the title field's text area is the edit's fill" "$(client_pixel "$work/step2.png" 274 88)" "240,220,200"
expect "the headline memo has the memo's border" "$(client_pixel "$work/step2.png" 19 240)" "70,0,70"
expect "the headline memo has the memo's background" "$(client_pixel "$work/step2.png" 254 240)" "255,255,224"
expect "the colour box shows the combo body" "$(client_pixel "$work/step2.png" 724 237)" "230,230,180"

# With the pointer on it the title field turns to its active image, and
# typed text goes into it.
xdotool mousemove $((cx + 274)) $((cy + 88)) click 1
sleep 0.3
xdotool type --delay 20 "Skinned"
xdotool mousemove $((cx + 274)) $((cy + 90))
shot "$work/active.png"
cp "$work/active.png" "$artefacts/skinctrls-active.png"
expect "the title field under the pointer shows its active border" "$(client_pixel "$work/active.png" 58 88)" "0,100,50"
if [ "$failures" -ne 0 ]; then
  cp "$work"/*.png "$artefacts/" 2>/dev/null || true
  cat "$work/corvella.log"
  echo "$failures check(s) failed; screenshots copied to $artefacts"
  exit 1
fi
echo "e2e skinned controls: all checks passed"
