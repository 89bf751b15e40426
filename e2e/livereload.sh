#!/usr/bin/env bash
# Live reload of a skin folder: `corvella --skin DIR` on a copy of the skinned
# controls' test skin (tests/skinctrls/make_test_skin.py). The tool bar shows
# the skin's panel texture; a new picture written into the folder repaints it
# without a restart; a broken description shows the skinned error box and the
# last good skin stays; mending the folder loads it again. The folder is
# followed by its path: deleted and made again, or swapped for another with
# mv, it repaints (and the folder moved away no longer does); a picture in a
# sub-folder repaints when it is edited.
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
printf '[Settings]\r\nAppName=Corvella\r\n' >"$work/dbconfig.dat"
python3 tests/skinctrls/make_test_skin.py "$work/made" >/dev/null
mkdir "$work/skin"
cp "$work/made/skin.ini" "$work/made/controls.bmp" "$work/made/buttonmask.bmp" "$work/skin/"
start_xvfb

run_program "$work/corvella" --skin "$work/skin"
# The test skin has no frame picture, so the skinned frame has no border or
# caption of its own: the client area starts at the window's corner.
cx=$X; cy=$Y

shot() { sleep 0.5; import -window root "$1"; }
toolbar() { pixel "$1" $((cx + 3)) $((cy + 3)); }  # the borderless tool bar's panel texture
box_count() { xdotool search --onlyvisible --name '^Error$' 2>/dev/null | wc -l; }
# Waits up to five seconds for the tool bar to show the colour wanted.
wait_toolbar() {
  for _ in $(seq 10); do
    shot "$work/wait.png"
    [ "$(toolbar "$work/wait.png")" = "$1" ] && break
  done
  toolbar "$work/wait.png"
}
# The panel's client texture at (3,3) of the tool bar comes from (5,25) of the
# panel image (its client rect starts 2 pixels in, at 2,22).
first=$(pixel "$work/made/controls.bmp" 5 25)
second=$(pixel "$work/made/controls2.bmp" 5 25)
[ "$first" != "$second" ] || { echo "the two test pictures do not differ at the probe"; exit 1; }

shot "$work/start.png"
expect "the folder's skin is on the tool bar" "$(toolbar "$work/start.png")" "$first"

# A new picture: written over the old one, as an image editor saves.
cp "$work/made/controls2.bmp" "$work/skin/controls.bmp"
expect "a changed picture repaints the tool bar" "$(wait_toolbar "$second")" "$second"
expect "no error box for a good edit" "$(box_count)" "0"
cp "$work/wait.png" "$work/changed.png"

# A broken description: a rect with too few numbers.
sed 's/^\[panel\]\r\?$/[panel]\r\nskinrect=1,2\r/' "$work/made/skin.ini" >"$work/skin/skin.ini.new"
mv "$work/skin/skin.ini.new" "$work/skin/skin.ini"
for _ in $(seq 20); do [ "$(box_count)" = 1 ] && break; sleep 0.25; done
expect "a broken description shows the error box" "$(box_count)" "1"
shot "$work/broken.png"
expect "the last good skin stays on the tool bar" "$(toolbar "$work/broken.png")" "$second"
box=$(xdotool search --onlyvisible --name '^Error$' 2>/dev/null | head -1 || true)
[ -n "$box" ] && xdotool windowactivate "$box" 2>/dev/null || true
xdotool key Return
for _ in $(seq 20); do [ "$(box_count)" = 0 ] && break; sleep 0.25; done
expect "Return closes the error box" "$(box_count)" "0"

# Mending the folder, with the first picture back, loads it again.
cp "$work/made/skin.ini" "$work/skin/skin.ini"
cp "$work/made/controls.bmp" "$work/skin/controls.bmp"
expect "the mended folder loads again" "$(wait_toolbar "$first")" "$first"
# make_skin DIR PICTURE [NAME]: a skin folder whose panel picture is PICTURE,
# kept as NAME (controls.bmp unless given; it may lie in a sub-folder).
make_skin() {
  local name=${3:-controls.bmp}
  mkdir -p "$1/$(dirname "$name")"
  sed "s|^0=controls\.bmp|0=$name|" "$work/made/skin.ini" >"$1/skin.ini"
  cp "$work/made/$2" "$1/$name"
  cp "$work/made/buttonmask.bmp" "$1/"
}

# Deleted and made again, as a checkout or an unzip does.
rm -rf "$work/skin"
make_skin "$work/skin" controls2.bmp
expect "a folder deleted and made again repaints" "$(wait_toolbar "$second")" "$second"

# Swapped for another folder with mv.
make_skin "$work/skin.new" controls.bmp
mv "$work/skin" "$work/skin.old"
mv "$work/skin.new" "$work/skin"
expect "a folder swapped in with mv repaints" "$(wait_toolbar "$first")" "$first"
cp "$work/made/controls2.bmp" "$work/skin.old/controls.bmp"
sleep 1.5
shot "$work/old.png"
expect "the folder moved away no longer repaints" "$(toolbar "$work/old.png")" "$first"

# A picture in a sub-folder, then an edit of that picture alone.
make_skin "$work/skin" controls2.bmp img/controls.bmp
expect "a picture in a sub-folder repaints" "$(wait_toolbar "$second")" "$second"
cp "$work/made/controls.bmp" "$work/skin/img/controls.bmp"
expect "an edit of the sub-folder's picture repaints" "$(wait_toolbar "$first")" "$first"
expect "no error box for the folder's moves" "$(box_count)" "0"

kill -0 "$app_pid" 2>/dev/null && alive=yes || alive=no
expect "the program ran throughout" "$alive" "yes"

if [ "$failures" -ne 0 ]; then
  cp "$work"/*.png "$artefacts/" 2>/dev/null || true
  cp "$work/corvella.log" "$artefacts/"; cat "$work/corvella.log"
  echo "$failures check(s) failed; screenshots copied to $artefacts"
  exit 1
fi
echo "e2e livereload: all checks passed"
