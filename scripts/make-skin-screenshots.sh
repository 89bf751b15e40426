#!/usr/bin/env bash
# Remakes the README's screenshots of the house skins under Xvfb:
# docs/skin-corvella.png and docs/skin-night.png, the wizard at step 2 with a
# title typed, in a copy of the built (branded) program folder.
#
#   bash scripts/make-skin-screenshots.sh
#
# Needs the default build (cmake --build --preset default --target corvella).
set -euo pipefail
cd "$(dirname "$0")/.."

program=${CORVELLA_PROGRAM:-build/default/program}
[ -f "$program/skins/Corvella.skn" ] || { echo "build the program first: $program/skins/Corvella.skn" >&2; exit 1; }
source e2e/lib.sh
cp -r "$program" "$work/program"
rm -f "$work/program/settings.dat"
start_xvfb

for pair in Corvella:docs/skin-corvella.png CorvellaNight:docs/skin-night.png; do
  skin=${pair%%:*}; out=${pair#*:}
  cp "$work/program/skins/$skin.skn" "$work/program/dbskin.dat"
  skin_frame "$work/program/dbskin.dat"
  run_program "$work/program/corvella"
  client_origin
  next_y=$((HEIGHT - frame_top - frame_bottom - 33 - 37 + 19))
  xdotool mousemove $((cx + 68)) $((cy + 16)) click 1; sleep 0.4          # Start Wizard
  xdotool mousemove $((cx + 180)) $((cy + next_y)) click 1; sleep 0.4     # Next: step 2
  # The middle of the title field, below the banner strip.
  xdotool mousemove $((cx + 300)) $((cy + 160)) click 1; sleep 0.3
  xdotool type --delay 20 "Grow Twice the Vegetables"
  xdotool mousemove $((cx + 180)) $((cy + next_y)); sleep 0.8            # Next under the pointer
  import -window root -crop "${WIDTH}x${HEIGHT}+$X+$Y" +repage "$out"
  echo "wrote $out"
  kill "$app_pid"; wait "$app_pid" 2>/dev/null || true; app_pid=""
done
