#!/usr/bin/env bash
# End-to-end run of the wizard on a real X server. Corvella starts under Xvfb
# from a copy of its program folder; xdotool clicks Start Wizard and Next and
# the screen must show step 2's fields; then it types a title, a headline, a
# bullet and a form, goes on to the last page and presses Finish. The page
# file in Output/ must equal the expected bytes, and headless Chromium renders
# it into build/e2e/wizard-page.png, kept as the run's artefact.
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
# The skinned frame's built-in look: 3-pixel borders and a caption of 19
# pixels above the client.
client_origin

client_pixel() { pixel "$1" $((cx + $2)) $((cy + $3)); }  # client coordinates
shot() { sleep 0.5; import -window root "$1"; }
click() {  # click X Y (client coordinates)
  xdotool mousemove $((cx + $1)) $((cy + $2)) click 1
  sleep 0.3
}
type_text() { xdotool type --delay 20 "$1"; sleep 0.3; }

face="212,208,200"
white="255,255,255"
# Points inside step 2's title field and metatags memo (client coordinates).
title_x=290; title_y=153
memo_x=270; memo_y=215

shot "$work/start.png"
expect "start page is empty" "$(client_pixel "$work/start.png" $title_x $title_y)" "$face"

click 68 16            # Start Wizard
shot "$work/step1.png"
expect "step 1 has no field there" "$(client_pixel "$work/step1.png" $memo_x $memo_y)" "$face"

click 180 505          # Next
shot "$work/step2.png"
expect "step 2 shows the title field" "$(client_pixel "$work/step2.png" $title_x $title_y)" "$white"
expect "step 2 shows the metatags memo" "$(client_pixel "$work/step2.png" $memo_x $memo_y)" "$white"
cp "$work/step2.png" "$artefacts/wizard-step2.png"

click $title_x $title_y
type_text "My Squeeze Page"
click 270 300          # headline memo
type_text "Grow your list today"
click 180 505          # Next: step 3
click 190 220          # bullet 1
type_text "First bullet"
click 180 505          # Next: step 4
click 380 300          # autoresponder code
type_text '<form action="https://list.example/join"><input name="email"></form>'
click 180 505          # Next: finish page
shot "$work/finish.png"
click 90 238           # Finish
sleep 1
xdotool key Return     # dismiss the saved-file message
sleep 0.5

page="$work/Output/squeeze.htm"
if [ -f "$page" ]; then
  if cmp -s "$page" e2e/expected/wizard-page.htm; then
    echo "ok   the page file has the expected bytes"
  else
    echo "FAIL the page file differs from e2e/expected/wizard-page.htm"
    cp "$page" "$artefacts/wizard-page.htm"
    diff <(tr -d '\r' <e2e/expected/wizard-page.htm) <(tr -d '\r' <"$page") | head -20 || true
    failures=$((failures + 1))
  fi
  if command -v chromium >/dev/null; then
    chromium --headless --no-sandbox --disable-gpu --hide-scrollbars --window-size=1024,900 \
      --screenshot="$artefacts/wizard-page.png" "file://$page" >"$work/chromium.log" 2>&1 || true
    if [ -s "$artefacts/wizard-page.png" ]; then
      echo "ok   Chromium rendered the page: $artefacts/wizard-page.png"
    else
      echo "FAIL Chromium did not render the page"
      cat "$work/chromium.log"
      failures=$((failures + 1))
    fi
  fi
else
  echo "FAIL no page file in Output/"
  failures=$((failures + 1))
fi

if [ "$failures" -ne 0 ]; then
  cp "$work"/*.png "$artefacts/" 2>/dev/null || true
  cat "$work/corvella.log"
  echo "$failures check(s) failed; screenshots copied to $artefacts"
  exit 1
fi
echo "e2e wizard: all checks passed"
