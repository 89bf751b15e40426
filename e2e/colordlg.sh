#!/usr/bin/env bash
# End-to-end run of the skinned colour dialog on a real X server without a
# window manager. colordemo's colour box starts on its "Custom..." entry with
# red 86, green 52, blue 18 and has the focus; it has no chooser of its own,
# so Return opens the installed dialog. The dialog must come up centred over
# the demo window, show the entry's colour in its preview, and answer with
# the keyboard alone: Tab to the red field, Up steps it to 87, Return
# confirms and the box reports one change to #573412. A second Return opens
# the dialog again; Escape closes it without a change.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)

demo=${CORVELLA_COLORDEMO:-build/default/tools/colordemo/colordemo}
[ -x "$demo" ] || { echo "colordemo not built: $demo" >&2; exit 1; }
artefacts="$root/build/e2e"
mkdir -p "$artefacts"
source e2e/lib.sh
start_xvfb

window_name='^Color demo$'
run_program "$demo"
demo_x=$X demo_y=$Y demo_w=$WIDTH demo_h=$HEIGHT

# wait_dialog yes|no: up to 5 s for the dialog to be shown or gone.
dialog=""
wait_dialog() {
  for _ in $(seq 50); do
    dialog=$(xdotool search --onlyvisible --name '^Color$' 2>/dev/null | head -1 || true)
    if [ "$1" = yes ] && [ -n "$dialog" ]; then sleep 0.5; return 0; fi
    if [ "$1" = no ] && [ -z "$dialog" ]; then return 0; fi
    sleep 0.1
  done
  return 1
}
changes() { grep -c '^changed' "$work/corvella.log" || true; }

# --- Confirmed -----------------------------------------------------------------
xdotool key Return
wait_dialog yes && shown=yes || shown=no
expect "Return on the custom entry opens the dialog" "$shown" yes
if [ "$shown" = yes ]; then
  eval "$(xdotool getwindowgeometry --shell "$dialog")"
  expect "the dialog is centred over the window (x)" "$((X + WIDTH / 2 - (demo_x + demo_w / 2)))" 0
  expect "the dialog is centred over the window (y)" "$((Y + HEIGHT / 2 - (demo_y + demo_h / 2)))" 0
  import -window root "$work/dialog.png"
  cp "$work/dialog.png" "$artefacts/colordlg.png"
  # The preview: 122 x 50 at client (218, 28), inside the built-in frame's
  # 3-pixel border and 19-pixel caption.
  expect "the preview shows the entry's colour" "$(pixel "$work/dialog.png" $((X + 3 + 279)) $((Y + 22 + 53)))" "86,52,18"
  xdotool key Tab Tab Tab Up
  sleep 0.3
  xdotool key Return
  wait_dialog no || true
fi
sleep 0.3
expect "OK closes the dialog" "$([ -z "$dialog" ] && echo closed || echo open)" closed
expect "the box changed once" "$(changes)" 1
expect "the box took the chosen colour" "$(grep '^changed' "$work/corvella.log" | tail -1)" "changed #573412"

# --- Cancelled -----------------------------------------------------------------
xdotool key Return
wait_dialog yes && shown=yes || shown=no
expect "Return opens the dialog again" "$shown" yes
xdotool key Escape
wait_dialog no && closed=closed || closed=open
expect "Escape closes the dialog" "$closed" closed
sleep 0.3
expect "the box did not change" "$(changes)" 1

if [ "$failures" -ne 0 ]; then
  cp "$work"/*.png "$artefacts/" 2>/dev/null || true
  cat "$work/corvella.log"
  exit 1
fi
echo "colour dialog e2e: all checks passed"
