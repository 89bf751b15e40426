#!/usr/bin/env bash
# The house skins on a real X server. The built program folder is branded
# with the Corvella skin and carries both house skins in skins/; for each
# skin this copies its archive over dbskin.dat in a copy of the folder (with
# a branding file without banners, whose animation never stands still, and
# with two like links, which come in a random order), walks
# the wizard from the start page to the finish page (with a hot button on the
# way and the open list of a colour box on the second page), opens the message box (the wizard's frame turns inactive behind it),
# and compares every screenshot with the reference in e2e/expected/houseskins/.
# Before the walk, the mouse sizes the window from its bottom border and back.
# A few pixels may differ (font hinting, a colour step); more than that fails
# and leaves the shot and a difference image under build/e2e/houseskins/.
#
#   HOUSESKINS_UPDATE=1 bash e2e/houseskins.sh   rewrites the references
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)

program=${CORVELLA_PROGRAM:-build/default/program}
[ -x "$program/corvella" ] || { echo "corvella not built: $program/corvella" >&2; exit 1; }
for skin in Corvella CorvellaNight; do
  [ -f "$program/skins/$skin.skn" ] || { echo "house skin not built: $program/skins/$skin.skn" >&2; exit 1; }
done
expected="$root/e2e/expected/houseskins"
artefacts="$root/build/e2e/houseskins"
rm -rf "$artefacts"
mkdir -p "$artefacts" "$expected"
source e2e/lib.sh
cp -r "$program" "$work/program"
rm -f "$work/program"/dbimg*.dat "$work/program/settings.dat"
# The two sponsor links are shown in a random order: they are alike here.
printf '[Settings]\r\nAppName=Corvella\r\nLink1URL=https://example.com/help\r\nLink1Name=Corvella help\r\nLink2URL=https://example.com/help\r\nLink2Name=Corvella help\r\n' \
  >"$work/program/dbconfig.dat"
start_xvfb

# Pixels that may differ by more than the fuzz before a page counts as changed.
tolerance=${HOUSESKINS_TOLERANCE:-400}
away() { xdotool mousemove 1020 760; sleep 0.6; }
# window_shot WINDOW FILE: the window alone, as the screen shows it.
window_shot() {
  local X Y WIDTH HEIGHT SCREEN WINDOW
  eval "$(xdotool getwindowgeometry --shell "$1")"
  import -window root -crop "${WIDTH}x${HEIGHT}+$X+$Y" +repage "$2"
}
check() {  # check NAME FILE
  local reference="$expected/$1.png"
  if [ "${HOUSESKINS_UPDATE:-0}" = 1 ]; then
    cp "$2" "$reference"
    echo "ok   $1: reference written"
    return
  fi
  if [ ! -f "$reference" ]; then
    cp "$2" "$artefacts/$1.png"
    echo "FAIL $1: no reference $reference (shot in $artefacts/$1.png)"; failures=$((failures + 1))
    return
  fi
  local size_a size_b differing
  size_a=$(identify -format '%wx%h' "$reference"); size_b=$(identify -format '%wx%h' "$2")
  if [ "$size_a" != "$size_b" ]; then
    cp "$2" "$artefacts/$1.png"
    echo "FAIL $1: the window is $size_b, the reference $size_a (shot in $artefacts/$1.png)"
    failures=$((failures + 1))
    return
  fi
  differing=$(compare -metric AE -fuzz 6% "$reference" "$2" "$artefacts/$1-diff.png" 2>&1 >/dev/null || true)
  differing=${differing%% *}
  if [ "${differing%.*}" -le "$tolerance" ] 2>/dev/null; then
    echo "ok   $1 matches its reference ($differing pixels differ)"
    rm -f "$artefacts/$1-diff.png"
  else
    cp "$2" "$artefacts/$1.png"
    echo "FAIL $1: $differing pixels differ from $reference; difference in $artefacts/$1-diff.png"
    failures=$((failures + 1))
  fi
}

for skin in Corvella CorvellaNight; do
  cp "$work/program/skins/$skin.skn" "$work/program/dbskin.dat"
  run_program "$work/program/corvella"
  skin_frame "$work/program/dbskin.dat"
  eval "$(xdotool getwindowgeometry --shell "$window")"
  client_origin
  click() { xdotool mousemove $((cx + $1)) $((cy + $2)) click 1; sleep 0.3; }
  # The bottom border sizes the window: the mouse drags it up by 30 pixels
  # in the middle of the border, then back down.
  h0=$HEIGHT
  for by in -30 30; do
    bx=$((X + WIDTH / 2)); by_=$((Y + HEIGHT - 2))
    xdotool mousemove $bx $by_ mousedown 1 mousemove $bx $((by_ + by / 2)) sleep 0.2 \
      mousemove $bx $((by_ + by)) sleep 0.2 mouseup 1
    sleep 0.8
    eval "$(xdotool getwindowgeometry --shell "$window")"
    [ "$by" = -30 ] && expect "$skin: dragging the bottom border up sizes the window" "$HEIGHT" "$((h0 - 30))"
  done
  expect "$skin: dragging it back down restores the height" "$HEIGHT" "$h0"
  away
  window_shot "$window" "$work/shot.png"; check "$skin-start" "$work/shot.png"
  click 68 16   # Start Wizard
  # Next sits in the wizard bar above the 33-pixel link strip.
  next_y=$((HEIGHT - frame_top - frame_bottom - 33 - 37 + 19))
  for page in 1 2 3 4 5; do
    away
    window_shot "$window" "$work/shot.png"; check "$skin-step$page" "$work/shot.png"
    if [ "$page" = 2 ]; then
      # The headline colour box's open list: 50 colours, so its skinned
      # scroll bar shows beside the rows. Escape closes it unchanged.
      xdotool mousemove $((X + 670)) $((Y + 242)) click 1; sleep 0.5
      away
      window_shot "$window" "$work/shot.png"; check "$skin-step2-colour-list" "$work/shot.png"
      xdotool key Escape; sleep 0.3
    fi
    if [ "$page" = 1 ]; then
      # Next under the pointer, once its fade to the hot look is done.
      xdotool mousemove $((cx + 180)) $((cy + next_y)); sleep 0.8
      window_shot "$window" "$work/shot.png"; check "$skin-step1-hot-next" "$work/shot.png"
    fi
    [ "$page" -lt 5 ] && click 180 "$next_y"
  done
  click 330 16  # Save Configuration: its message box
  box=""
  for _ in $(seq 50); do
    box=$(xdotool search --onlyvisible --name '.' 2>/dev/null | grep -vx "$window" | head -1 || true)
    [ -n "$box" ] && break
    sleep 0.1
  done
  away
  if [ -n "$box" ]; then
    window_shot "$box" "$work/shot.png"; check "$skin-message" "$work/shot.png"
    # Behind the box the wizard shows its inactive frame.
    window_shot "$window" "$work/shot.png"; check "$skin-inactive" "$work/shot.png"
  else
    echo "FAIL $skin: the message box did not appear"; failures=$((failures + 1))
  fi
  kill "$app_pid"; wait "$app_pid" 2>/dev/null || true; app_pid=""
done

if [ "$failures" -ne 0 ]; then
  cat "$work/corvella.log"
  echo "$failures check(s) failed; shots and differences in $artefacts"
  exit 1
fi
echo "e2e house skins: all checks passed"
