#!/usr/bin/env bash
# Finish on the real program when the page cannot be made or written, and the
# colours it writes. Corvella's Output folder is a small file system of its
# own (tmpfs): a first Finish writes the page; the disk is then filled, and
# Finish again, pressed with the mouse, must show an error box while the old
# page stays as it was (the new one is larger) and no partial or temporary
# file is left; a new name leaves no file either. A file name in a folder that does not exist and a
# removed template each show an error box too, in clipboard mode without the
# success box. Last, the headline colour "Highlight" is chosen in its list:
# the page must carry the RGB the swatch shows on the screen.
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
mkdir -p "$work/Output"
mounted=""
if mount -t tmpfs -o size=256k tmpfs "$work/Output" 2>/dev/null; then
  mounted=yes
else
  echo "skip the full-disk round: no tmpfs can be mounted here"
fi
unmount() { [ -n "$mounted" ] && umount "$work/Output" 2>/dev/null || true; mounted=""; }
trap 'unmount; cleanup' EXIT
start_xvfb

run_program "$work/corvella"
client_origin

shot() { sleep 0.4; import -window root "$1"; }
click() { xdotool mousemove $((cx + $1)) $((cy + $2)) click 1; sleep 0.3; }
box_count() { xdotool search --onlyvisible --name "$1" 2>/dev/null | wc -l; }
# Waits up to three seconds for a box captioned $1; prints "shown" or "none".
wait_box() {
  for _ in $(seq 30); do [ "$(box_count "$1")" -ge 1 ] && { echo shown; return; }; sleep 0.1; done
  echo none
}
dismiss() { xdotool key Return; sleep 0.5; }
finish() { click 90 238; }          # the Finish button, with the mouse
to_file=146; to_clipboard=197        # the two radio buttons of the finish page
set_filename() {                     # the output file name field
  click 215 171
  xdotool key ctrl+a BackSpace
  xdotool type --delay 20 "$1"; sleep 0.3
}

click 68 16                          # Start Wizard
click 180 505                        # Next: step 2
click 270 300                        # the headline memo
xdotool type --delay 20 "Über Ärger, ÉCOLE"; sleep 0.3
for _ in 1 2 3; do click 180 505; done   # Next to the finish page

# 1. A full disk keeps the page written before.
if [ -n "$mounted" ]; then
  finish
  expect "the first Finish reports the saved file" "$(wait_box '^Information$')" "shown"
  dismiss
  page="$work/Output/squeeze.htm"
  cp "$page" "$work/before.htm" 2>/dev/null || true
  expect "the first page was written" "$([ -s "$work/before.htm" ] && echo yes || echo no)" "yes"
  # The next page is larger than the old one (its template grew), so
  # replacing the old page in place could not fit either.
  python3 -c 'import sys; open(sys.argv[1], "a").write("<!-- " + "x" * 40000 + " -->")' "$work/Templates/Horizon.tem"
  dd if=/dev/zero of="$work/Output/filler" bs=4k 2>/dev/null || true
  finish
  expect "Finish on a full disk shows an error box" "$(wait_box '^Error$')" "shown"
  expect "and no success box" "$(box_count '^Information$')" "0"
  shot "$work/full-disk.png"
  cp "$work/full-disk.png" "$artefacts/output-full-disk.png"
  dismiss
  expect "the old page is intact" "$(cmp -s "$page" "$work/before.htm" && echo intact || echo changed)" "intact"
  set_filename "Ärger.htm"
  finish
  expect "a new name on a full disk shows an error box" "$(wait_box '^Error$')" "shown"
  dismiss
  expect "no partial or temporary file is left" "$(ls -A "$work/Output" | sort | tr '\n' ' ')" "filler squeeze.htm "
  rm -f "$work/Output/filler"
fi

# 2. A folder that does not exist under Output.
set_filename "nodir/x.htm"
finish
expect "a missing folder shows an error box" "$(wait_box '^Error$')" "shown"
dismiss

# 3. A removed template: an error in both modes, never the success box.
set_filename "squeeze.htm"
mv "$work/Templates" "$work/Templates.away"
finish
expect "a removed template shows an error box (file)" "$(wait_box '^Error$')" "shown"
dismiss
click 60 $to_clipboard
finish
expect "a removed template shows an error box (clipboard)" "$(wait_box '^Error$')" "shown"
expect "and no clipboard success box" "$(box_count '^Information$')" "0"
dismiss
mv "$work/Templates.away" "$work/Templates"
click 60 $to_file

# 4. A system colour: the page gets the colour its swatch shows.
for _ in 1 2 3; do click 60 505; done     # Back to step 2
click 670 275                        # opens the headline's colour list
xdotool key Escape; sleep 0.3
xdotool type --delay 50 "Highlight"; sleep 0.3
click 290 153                        # the title field takes the focus
shot "$work/colour.png"
swatch=$(pixel "$work/colour.png" $((cx + 594)) $((cy + 274)))
shown=$(printf '#%02X%02X%02X' ${swatch//,/ })
for _ in 1 2 3; do click 180 505; done   # Next to the finish page
finish
dismiss
expect "the swatch of Highlight is not the black of an unset colour" "$([ "$shown" != "#000000" ] && echo coloured || echo black)" "coloured"
expect "the page carries the swatch's colour" "$(grep -a -c "color: $shown;" "$work/Output/squeeze.htm")" "1"
expect "and not the colour's index" "$(grep -a -c "#0D0000" "$work/Output/squeeze.htm")" "0"

if [ "$failures" -ne 0 ]; then
  cp "$work"/*.png "$artefacts/" 2>/dev/null || true
  cat "$work/corvella.log"
  echo "$failures check(s) failed; screenshots copied to $artefacts"
  exit 1
fi
echo "e2e output: all checks passed"
