# Shared by the end-to-end scripts (sourced, not run): a work folder removed
# on exit with the program under test, an Xvfb display of 1024 x 768, pixel
# reading from screenshots and a tally of checks.

work=$(mktemp -d)
xvfb_pid=""
app_pid=""
cleanup() {
  [ -n "$app_pid" ] && { kill "$app_pid" 2>/dev/null; wait "$app_pid" 2>/dev/null; } || true
  # Waited for, so the next script never meets this server on its way out.
  [ -n "$xvfb_pid" ] && { kill "$xvfb_pid" 2>/dev/null; wait "$xvfb_pid" 2>/dev/null; } || true
  rm -rf "$work"
}
trap cleanup EXIT

# Starts Xvfb on a display number nobody uses and exports DISPLAY. The
# display counts as ready only while our own server runs: a server of another
# script still going away on the same number would answer too.
start_xvfb() {
  # A number of this script's own: one a server has just given up is not
  # always open to new clients at once.
  local number=$((100 + $$ % 400))
  for _ in $(seq 20); do
    while [ -e "/tmp/.X11-unix/X$number" ] || [ -e "/tmp/.X$number-lock" ]; do number=$((number + 1)); done
    export DISPLAY=":$number"
    Xvfb "$DISPLAY" -screen 0 1024x768x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
    xvfb_pid=$!
    for _ in $(seq 100); do
      kill -0 "$xvfb_pid" 2>/dev/null || break
      xdpyinfo >/dev/null 2>&1 && kill -0 "$xvfb_pid" 2>/dev/null && return 0
      sleep 0.1
    done
    kill "$xvfb_pid" 2>/dev/null; wait "$xvfb_pid" 2>/dev/null || true
    number=$((number + 1))
  done
  echo "Xvfb did not start:" >&2
  cat "$work/xvfb.log" >&2
  return 1
}

# pixel FILE X Y -> "r,g,b" of the screenshot at that screen point.
pixel() {
  convert "$1" -crop "1x1+$2+$3" -format '%[fx:int(255*r+.5)],%[fx:int(255*g+.5)],%[fx:int(255*b+.5)]' info:
}

failures=0
expect() {  # expect WHAT ACTUAL WANTED
  if [ "$2" = "$3" ]; then echo "ok   $1"; else echo "FAIL $1: $2, wanted $3"; failures=$((failures + 1)); fi
}

# The wizard's client area on the screen, from the window's X and Y (set by
# xdotool getwindowgeometry --shell): the default frame's 3-pixel border and
# 19-pixel caption lie above and left of it. Sets cx and cy.
# After skin_frame, the borders are the skin's instead.
client_origin() {
  cx=$((X + ${frame_left:-3}))
  cy=$((Y + ${frame_top:-22}))
}

# skin_frame SKIN.dat: the frame borders a skin archive gives the window, read
# through skinpack (CORVELLA_SKINPACK or the default build's): the margins of
# the frame picture around its client rect. Sets frame_left, frame_top,
# frame_right and frame_bottom.
skin_frame() {
  local skinpack=${CORVELLA_SKINPACK:-build/default/tools/skinpack/skinpack}
  eval "$("$skinpack" info "$1" | python3 -c '
import json, sys
skin = json.load(sys.stdin)
w, h = skin["Pictures"]["Picture"]
l, t, r, b = skin["Frame"]["ClientRect"]
print("frame_left=%d frame_top=%d frame_right=%d frame_bottom=%d" % (l, t, w - r, h - b))
')"
}

# run_program PROGRAM [ARGS...]: starts the program (its output appended to
# $work/corvella.log) and waits up to ten seconds for its visible window named
# $window_name (the wizard's caption unless a script sets another); sets
# app_pid, window and the window's X, Y, WIDTH and HEIGHT. Ends the script
# with the program's output when no window appears.
window_name='^Corvella$'
run_program() {
  "$@" >>"$work/corvella.log" 2>&1 &
  app_pid=$!
  window=""
  for _ in $(seq 100); do
    window=$(xdotool search --onlyvisible --name "$window_name" 2>/dev/null | head -1 || true)
    [ -n "$window" ] && break
    sleep 0.1
  done
  [ -n "$window" ] || { echo "the window $window_name did not appear:"; cat "$work/corvella.log"; exit 1; }
  sleep 1
  eval "$(xdotool getwindowgeometry --shell "$window")"
}
