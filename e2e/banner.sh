#!/usr/bin/env bash
# End-to-end run of a branded copy with an animated GIF banner on a real X
# server. The copy carries the first house banner (a gold bar runs under the
# name, 100 ms per frame): the banner strip must show it, two screenshots a
# quarter of a second apart must differ inside the banner and nowhere else,
# and it must go on moving while the window is dragged by its caption.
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
cp data/branding/dbimg1.dat "$work/"
printf '[Settings]\r\nAppName=Corvella Banner\r\nBannerPath1=corvella-sweep.gif\r\n' >"$work/dbconfig.dat"
start_xvfb

window_name='^Corvella Banner$'
run_program "$work/corvella"

# Client origin: 4-pixel borders and a caption of 19 pixels above the client.
locate() {
  eval "$(xdotool getwindowgeometry --shell "$window")"
  client_origin
}
locate

# The strip under the tool bar (client y 33, 70 high with a 60-pixel
# banner); the banner is centred in the 773-pixel strip: left 152, top 5.
strip_geometry() { echo "773x70+${cx}+$((cy + 33))"; }
crop() { convert "$1" -crop "$2" +repage "$3"; }
differing_pixels() { compare -metric AE "$1" "$2" null: 2>&1 || true; }

navy="10,36,106"
import -window root "$work/a.png"
sleep 0.25
import -window root "$work/b.png"
expect "the banner's background shows in the strip" "$(pixel "$work/a.png" $((cx + 152 + 300)) $((cy + 33 + 5 + 8)))" "$navy"
crop "$work/a.png" "$(strip_geometry)" "$work/strip-a.png"
crop "$work/b.png" "$(strip_geometry)" "$work/strip-b.png"
moved=$(differing_pixels "$work/strip-a.png" "$work/strip-b.png")
expect "the banner moves between two screenshots" "$([ "${moved%%.*}" -gt 0 ] && echo moved || echo "still ($moved)")" "moved"
# Everything below the strip stays the same.
below="773x400+${cx}+$((cy + 110))"
crop "$work/a.png" "$below" "$work/below-a.png"
crop "$work/b.png" "$below" "$work/below-b.png"
expect "the rest of the window stays still" "$(differing_pixels "$work/below-a.png" "$work/below-b.png")" "0"

# Drag the window by its caption and hold it there: the move loop runs, and
# the banner must keep moving meanwhile.
x0=$X
y0=$Y
xdotool mousemove $((cx + 300)) $((Y + 12)) mousedown 1
sleep 0.2
for step in 1 2 3 4 5 6; do
  xdotool mousemove $((cx + 300 + step * 10)) $((Y + 12 + step * 5))
  sleep 0.05
done
sleep 0.5
locate
expect "the window followed the drag" "$X,$Y" "$((x0 + 60)),$((y0 + 30))"
import -window root "$work/c.png"
sleep 0.25
import -window root "$work/d.png"
crop "$work/c.png" "$(strip_geometry)" "$work/strip-c.png"
crop "$work/d.png" "$(strip_geometry)" "$work/strip-d.png"
moved=$(differing_pixels "$work/strip-c.png" "$work/strip-d.png")
expect "the banner moves while the window is dragged" \
  "$([ "${moved%%.*}" -gt 0 ] && echo moved || echo "still ($moved)")" "moved"
xdotool mouseup 1

if [ "$failures" -ne 0 ]; then
  cp "$work"/*.png "$artefacts/" 2>/dev/null || true
  cat "$work/corvella.log"
  echo "$failures check(s) failed; screenshots copied to $artefacts"
  exit 1
fi
echo "e2e banner: all checks passed"
