#!/usr/bin/env bash
# End-to-end run of a copy branded by someone hostile: a 70-byte GIF banner
# that declares a 16000 x 4000 screen, a banner address that a browser would
# take for an option, and a settings.dat that is a FIFO. The window must come
# up with the banner playing at a small cost, a click on the banner must show
# the refusal and start no browser, and Load Configuration must report the
# FIFO instead of freezing the window.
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
# Two 1 x 1 frames, red then green, 100 ms each, on a 16000 x 4000 screen.
python3 - "$work/dbimg1.dat" <<'PY'
import struct, sys
frame = lambda left, index: (b"\x21\xf9\x04\x04\x0a\x00\x00\x00" + b"\x2c" + struct.pack("<4H", left, 0, 1, 1)
                             + b"\x00\x02\x02" + bytes([0x44 | index << 3, 0x01]) + b"\x00")
data = (b"GIF89a" + struct.pack("<2H", 16000, 4000) + b"\x80\x00\x00" + b"\xff\x00\x00\x00\xff\x00"
        + frame(0, 0) + frame(1, 1) + b"\x3b")
open(sys.argv[1], "wb").write(data)
PY
# A browser that records being started at all.
printf '#!/bin/sh\necho "$@" >>"%s/browser.log"\n' "$work" >"$work/browser"
chmod +x "$work/browser"
export BROWSER="$work/browser"
printf '[Settings]\r\nAppName=Corvella Hostile\r\nBannerPath1=huge.gif\r\nBannerURL1=--renderer-cmd-prefix=touch %s/pwned\r\n' \
  "$work" >"$work/dbconfig.dat"
mkfifo "$work/settings.dat"
start_xvfb

window_name='^Corvella Hostile$'
run_program "$work/corvella"
client_origin

peak=$(awk '/^VmHWM/ { print int($2 / 1024) }' "/proc/$app_pid/status")
echo "     peak resident size with the banner playing: $peak MB"
expect "the banner costs what shows, not what it declares" "$([ "$peak" -lt 200 ] && echo small || echo "$peak MB")" "small"
import -window root "$work/a.png"
# Centred, the strip shows the middle of the screen: the fill colour.
expect "the banner's visible part shows in the strip" "$(pixel "$work/a.png" $((cx + 386)) $((cy + 33 + 20)))" "255,255,255"

# The banner's address is refused with a message, and nothing is started.
xdotool mousemove $((cx + 300)) $((cy + 60)) click 1
sleep 1
box=$(xdotool search --onlyvisible --name '^Error' 2>/dev/null | head -1 || true)
expect "a click on the banner shows the refusal" "$([ -n "$box" ] && echo shown || echo none)" "shown"
# Enter closes the box (it has the focus).
[ -n "$box" ] && { xdotool key Return 2>/dev/null || true; sleep 0.5; }
expect "Enter closes the refusal" "$(xdotool search --onlyvisible --name '^Error' 2>/dev/null | wc -l)" "0"
expect "no browser was started" "$([ -e "$work/browser.log" ] || [ -e "$work/pwned" ] && echo started || echo none)" "none"

# Load Configuration on a FIFO reports it at once instead of freezing the
# window in open().
xdotool mousemove $((cx + 200)) $((cy + 16)) click 1
report=""
for _ in $(seq 50); do
  report=$(xdotool search --onlyvisible --name '^Error' 2>/dev/null | head -1 || true)
  [ -n "$report" ] && break
  sleep 0.1
done
expect "loading a FIFO as settings.dat is reported, not waited on" "$([ -n "$report" ] && echo reported || echo none)" "reported"

if [ "$failures" -ne 0 ]; then
  cp "$work"/*.png "$artefacts/" 2>/dev/null || true
  cat "$work/corvella.log"
  echo "$failures check(s) failed; screenshots copied to $artefacts"
  exit 1
fi
echo "e2e hostile: all checks passed"
