#!/usr/bin/env bash
# The wizard's controls in the Corvella house skin on a real X server, used
# as a user uses them: capitals with accents typed into Title and into the
# headline show their accents whole on the first line; of the size fields
# clicked one after another only the focused one has the active border; a
# size field emptied with Backspace shows the number the page will use once
# the focus leaves it; Alt+Up closes an open colour list without taking the
# highlighted colour; and the message box shows no caption buttons.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)

program=${CORVELLA_PROGRAM:-build/default/program}
[ -x "$program/corvella" ] || { echo "corvella not built: $program/corvella" >&2; exit 1; }
[ -f "$program/skins/Corvella.skn" ] || { echo "house skin not built: $program/skins/Corvella.skn" >&2; exit 1; }
artefacts="$root/build/e2e"
mkdir -p "$artefacts"
source e2e/lib.sh
cp -r "$program" "$work/program"
rm -f "$work/program"/dbimg*.dat "$work/program/settings.dat"
printf '[Settings]\r\nAppName=Corvella\r\n' >"$work/program/dbconfig.dat"
cp "$work/program/skins/Corvella.skn" "$work/program/dbskin.dat"
start_xvfb

run_program "$work/program/corvella"
# Points are the window's own (as e2e/expected/houseskins/Corvella-*.png
# show it): the frame is part of the window.
at() { xdotool mousemove $((X + $1)) $((Y + $2)); sleep 0.2; }
click() { at "$1" "$2"; xdotool click 1; sleep 0.3; }
shot() { sleep 0.4; import -window root -crop "${WIDTH}x${HEIGHT}+$X+$Y" +repage "$1"; }
window_pixel() { pixel "$1" "$2" "$3"; }
# ink_top FILE W H X Y: the first row of dark pixels in the area, counted
# from its top ("" when there are none).
ink_top() {
  local box
  box=$(convert "$1" -crop "${2}x${3}+${4}+${5}" +repage -colorspace gray -threshold 60% -format '%@' info:)
  case "$box" in *+*+*) echo "${box##*+}" ;; *) echo "" ;; esac
}
# ink_count FILE W H X Y: the dark pixels in the area.
ink_count() {
  convert "$1" -crop "${2}x${3}+${4}+${5}" +repage -colorspace gray -threshold 60% -negate \
    -format '%[fx:int(mean*w*h+0.5)]' info:
}
# accents_whole NAME W H X Y: types the bare capitals and then the accented
# ones into the focused field; the accents must reach at least two rows above
# the capitals, as the font draws them (a field that cuts its first line at
# the top of the capitals' cell leaves one row at most).
accents_whole() {
  xdotool key End shift+Home; xdotool type --delay 30 "ECOLE N A"
  shot "$work/bare.png"
  # The capitals with Shift, as a user types them: a keysym the keyboard map
  # lacks is bound to a spare key, where it types the small letter alone.
  xdotool key End shift+Home
  xdotool key --delay 30 shift+Udiaeresis b e r space shift+Adiaeresis r g e r space \
    shift+Eacute C O L E space shift+Ntilde space shift+Aring
  shot "$work/accented.png"
  local bare accented
  bare=$(ink_top "$work/bare.png" "$2" "$3" "$4" "$5")
  accented=$(ink_top "$work/accented.png" "$2" "$3" "$4" "$5")
  expect "$1 shows the accents above the capitals" \
    "$([ -n "$bare" ] && [ -n "$accented" ] && [ $((bare - accented)) -ge 2 ] && echo whole || echo "rows ${accented:-none} / ${bare:-none}")" \
    "whole"
}

click 68 47                        # Start Wizard
click 184 525                      # Next: step 2
at 700 460
shot "$work/step2.png"
normal_border=$(window_pixel "$work/step2.png" 600 288)

# Title: the text area is the edit's client rect, (67, 115) to (516, 131).
click 300 122
accents_whole "Title" 449 16 67 115
cp "$work/accented.png" "$artefacts/controls-title.png"
# The headline memo's first line, from (27, 239).
click 250 270
accents_whole "the headline's first line" 470 20 27 239

# The headline size field at (590, 288): emptied with Backspace, it shows 3
# (the value the page uses) once the introduction size takes the focus.
click 600 298
xdotool key End BackSpace BackSpace
sleep 0.3
click 600 402
at 700 460
shot "$work/sizes.png"
expect "the emptied headline size shows the value in use" \
  "$([ "$(ink_count "$work/sizes.png" 28 14 594 292)" -gt 0 ] && echo shown || echo empty)" "shown"
expect "the headline size has lost its active border" "$(window_pixel "$work/sizes.png" 600 288)" "$normal_border"
expect "the introduction size has the active border" \
  "$([ "$(window_pixel "$work/sizes.png" 600 392)" != "$normal_border" ] && echo active || echo normal)" "active"

# The headline colour list: two rows down, then Alt+Up closes it unchanged.
click 670 242
xdotool key Down Down
sleep 0.2
xdotool key alt+Up
sleep 0.3

# Save Configuration: the message box, and settings.dat with what the
# fields show.
click 340 47
box=""
for _ in $(seq 50); do
  box=$(xdotool search --onlyvisible --name '^Information$' 2>/dev/null | head -1 || true)
  [ -n "$box" ] && break
  sleep 0.1
done
if [ -n "$box" ]; then
  at 700 460
  eval "$(xdotool getwindowgeometry --shell "$box" | sed 's/^/box_/')"
  import -window root -crop "${box_WIDTH}x${box_HEIGHT}+$box_X+$box_Y" +repage "$work/box.png"
  cp "$work/box.png" "$artefacts/controls-message.png"
  expect "the message box shows no close button" \
    "$(ink_count "$work/box.png" 24 20 $((box_WIDTH - 38)) 7)" "0"
  xdotool key Return
  sleep 0.5
else
  expect "the message box is up" "none" "one"
fi
saved() { LC_ALL=C sed -n "s/.*<%%$1%%>\\([^<]*\\)<%%\\/$1%%>.*/\\1/p" "$work/program/settings.dat" | tr -d '\r'; }
expect "the page uses the headline size shown" "$(saved HSize)" "3"
expect "Alt+Up kept the headline colour" "$(saved HColor)" "#000000"
expect "Title holds the accented capitals" "$(saved Title | iconv -f WINDOWS-1252 -t UTF-8)" "Über Ärger ÉCOLE Ñ Å"

if [ "$failures" -ne 0 ]; then
  cp "$work"/*.png "$artefacts/" 2>/dev/null || true
  cat "$work/corvella.log"
  echo "$failures check(s) failed; screenshots copied to $artefacts"
  exit 1
fi
echo "e2e controls: all checks passed"
