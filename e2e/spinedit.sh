#!/usr/bin/env bash
# The size fields on the real program: a click on the headline size's up
# button steps it once, holding it repeats, and typing 0 into the
# introduction size gives 1. Save Configuration shows the skinned
# "Information" box (Return closes it) and settings.dat holds the sizes.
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
click() { xdotool mousemove $((cx + $1)) $((cy + $2)) click 1; sleep 0.3; }
box_count() { xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | wc -l; }
# The value saved for a field, from settings.dat.
saved() { sed -n "s/.*<%%$1%%>\\([^<]*\\)<%%\\/$1%%>.*/\\1/p" "$work/settings.dat" | tr -d '\r'; }
save() {
  rm -f "$work/settings.dat"
  click 332 16                    # Save Configuration
  sleep 0.5
  expect "the saved message is up" "$(box_count Information)" "1"
  xdotool key Return
  sleep 0.5
  expect "the saved message is gone" "$(box_count Information)" "0"
}

# Step 2 lies 97 pixels below the client's top; the headline size field is
# at (584, 221) on it, 49 x 20, with its up button at its right end.
up_x=623; up_y=323
isize_x=594; isize_y=432

click 68 16                       # Start Wizard
click 180 505                     # Next: step 2
click $up_x $up_y
save
expect "one click on the up button" "$(saved HSize)" "35"

xdotool mousemove $((cx + up_x)) $((cy + up_y)) mousedown 1
sleep 1.1
xdotool mouseup 1
sleep 0.3
save
held=$(saved HSize)
expect "holding the up button repeats" "$([ "${held:-0}" -ge 39 ] && [ "${held:-0}" -le 43 ] && echo repeated || echo "$held")" "repeated"

click $isize_x $isize_y
xdotool key End BackSpace BackSpace BackSpace
xdotool type --delay 20 "0"
sleep 0.3
save
expect "a typed 0 becomes 1" "$(saved ISize)" "1"

if [ "$failures" -ne 0 ]; then
  import -window root "$work/spinedit.png"
  cp "$work"/*.png "$artefacts/" 2>/dev/null || true
  cat "$work/corvella.log"
  echo "$failures check(s) failed; screenshots copied to $artefacts"
  exit 1
fi
echo "e2e spinedit: all checks passed"
