#!/usr/bin/env bash
# The Debian package end to end: scripts/package.sh builds it; its contents,
# its dependencies (apt, simulated), lintian, the desktop entry and the
# AppStream metadata are checked; then it is unpacked into a scratch root
# (no system install) and the unpacked program runs under Xvfb with a scratch
# HOME. A page made through the window must land in
# $XDG_DATA_HOME/corvella/Output/, `corvella render` without a display must
# give the same bytes from the saved configuration, and a bad configuration
# loaded through the window must leave a crash log in the user's state folder
# whose call stack names the program's own file and line.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
id=org.corvella.Corvella

bash scripts/package.sh
deb=$(ls build/package/corvella_*_"$(dpkg --print-architecture)".deb)
source e2e/lib.sh

# --- the package itself
contents=$(dpkg-deb -c "$deb" | awk '{print $6}' | sed 's|^\./|/|')
for path in /usr/bin/corvella /usr/bin/skinpack /usr/bin/gifdump /usr/lib/corvella/corvella \
  /usr/lib/corvella/shared-install /usr/lib/corvella/dbconfig.dat /usr/lib/corvella/dbskin.dat \
  /usr/lib/corvella/dbimg1.dat /usr/lib/corvella/skins/Corvella.skn /usr/lib/corvella/skins/CorvellaNight.skn \
  /usr/lib/corvella/Templates/Horizon.tem /usr/lib/corvella/Templates/Horizon.jpg \
  /usr/share/applications/$id.desktop /usr/share/metainfo/$id.metainfo.xml \
  /usr/share/icons/hicolor/48x48/apps/$id.png /usr/share/icons/hicolor/256x256/apps/$id.png \
  /usr/share/man/man1/corvella.1.gz /usr/share/man/man1/skinpack.1.gz /usr/share/man/man1/gifdump.1.gz \
  /usr/share/doc/corvella/copyright; do
  expect "the package holds $path" "$(grep -cx "$path" <<<"$contents")" "1"
done
expect "no test or demo program in the package" \
  "$(grep -cE '/(crashdemo|wmdemo|traydemo|colordemo|trayhost|clipmanager|zzblock|tests_[a-z]*)$' <<<"$contents" || true)" "0"
depends=$(dpkg-deb -f "$deb" Depends)
expect "the dependencies come from the libraries (libSDL2 among them)" "$(grep -c 'libsdl2' <<<"$depends")" "1"

if apt-get install --simulate -qq "./$deb" >"$work/apt.log" 2>&1; then
  echo "ok   apt resolves the dependencies"
else
  echo "FAIL apt cannot install the package:"; cat "$work/apt.log"; failures=$((failures + 1))
fi
lintian --fail-on error --no-tag-display-limit "$deb" >"$work/lintian.log" 2>&1 && lintian_rc=0 || lintian_rc=$?
expect "lintian reports no errors" "$lintian_rc" "0"
[ "$lintian_rc" = 0 ] || cat "$work/lintian.log"
grep '^W:' "$work/lintian.log" | sed 's/^/     lintian /' || true

scratch="$work/root"
dpkg -x "$deb" "$scratch"
desktop-file-validate "$scratch/usr/share/applications/$id.desktop" >"$work/desktop.log" 2>&1 && rc=0 || rc=$?
expect "desktop-file-validate passes" "$rc:$(cat "$work/desktop.log")" "0:"
appstreamcli validate --no-net "$scratch/usr/share/metainfo/$id.metainfo.xml" >"$work/appstream.log" 2>&1 &&
  rc=0 || rc=$?
expect "appstreamcli validate passes" "$rc" "0"
[ "$rc" = 0 ] || cat "$work/appstream.log"
for size in 16 24 32 48 64 128 256; do
  expect "the ${size}x${size} icon is that size" \
    "$(identify -format '%wx%h' "$scratch/usr/share/icons/hicolor/${size}x${size}/apps/$id.png")" "${size}x${size}"
done
program="$scratch/usr/bin/corvella"
expect "the program is stripped" "$(file -L "$program" | grep -c 'not stripped' || true)" "0"

# --- the unpacked program, as a user with a fresh home
export HOME="$work/home"
export XDG_DATA_HOME="$HOME/data"
unset XDG_STATE_HOME XDG_CONFIG_HOME
mkdir -p "$HOME"
data="$XDG_DATA_HOME/corvella"
state="$HOME/.local/state/corvella"

expect "--version" "$(env -u DISPLAY "$program" --version)" "corvella $(dpkg-deb -f "$deb" Version)"
expect "--help names render" "$(env -u DISPLAY "$program" --help | grep -c 'corvella render SETTINGS')" "1"

# The user's own branding takes the place of the installed one: here the
# house name without banners, so the layout is the plain wizard's.
mkdir -p "$HOME/.config/corvella"
printf '[Settings]\r\nAppName=Corvella\r\n' >"$HOME/.config/corvella/dbconfig.dat"
start_xvfb
run_program "$program"
expect "the window's class names the desktop entry" \
  "$(xprop -id "$window" WM_CLASS | sed 's/.*= //')" "\"$id\", \"$id\""
skin_frame "$scratch/usr/lib/corvella/dbskin.dat"
eval "$(xdotool getwindowgeometry --shell "$window")"
client_origin
click() { xdotool mousemove $((cx + $1)) $((cy + $2)) click 1; sleep 0.4; }
next_y=$((HEIGHT - frame_top - frame_bottom - 33 - 37 + 19))
click 68 16                 # Start Wizard
click 180 "$next_y"         # step 2
click 290 90                # the title
xdotool type --delay 30 "Crème brûlée for Zoë"; sleep 0.3
click 180 "$next_y"         # step 3
click 180 "$next_y"         # step 4
click 180 "$next_y"         # the finish page
click 90 173                # Finish
sleep 0.5; xdotool key Return; sleep 0.4
click 330 16                # Save Configuration
sleep 0.5; xdotool key Return; sleep 0.4
page="$data/Output/squeeze.htm"
expect "the page lies in \$XDG_DATA_HOME/corvella/Output/" "$([ -s "$page" ] && echo yes || echo no)" "yes"
# Pages are Windows-1252 text, as their templates declare.
expect "the typed title is in the page" \
  "$(iconv -f WINDOWS-1252 -t UTF-8 "$page" 2>/dev/null | grep -c '<title>Crème brûlée for Zoë</title>' || true)" "1"
expect "the configuration lies in \$XDG_DATA_HOME/corvella/" "$([ -s "$data/settings.dat" ] && echo yes || echo no)" "yes"
expect "nothing was written into the installation" "$(find "$scratch/usr/lib/corvella" -newer "$deb" | wc -l)" "0"
kill "$app_pid"; wait "$app_pid" 2>/dev/null || true; app_pid=""

# --- the command line of the packaged program, without a display
if [ -s "$data/settings.dat" ]; then
  env -u DISPLAY "$program" render "$data/settings.dat" --template horizon -o "$work/render.htm" && rc=0 || rc=$?
  expect "render ends with 0" "$rc" "0"
  expect "render gives the window's bytes" "$(cmp -s "$work/render.htm" "$page" && echo same || echo differ)" "same"
  for template in "$scratch"/usr/lib/corvella/Templates/*.tem; do
    name=$(basename "$template" .tem)
    expect "render $name to standard output" \
      "$(env -u DISPLAY "$program" render "$data/settings.dat" --template "$name" |
        iconv -f WINDOWS-1252 -t UTF-8 | grep -c '<title>Crème brûlée for Zoë</title>' || true)" "1"
  done
fi
env -u DISPLAY "$program" render "$work/none.dat" --template Horizon 2>"$work/err.txt" && rc=0 || rc=$?
expect "render of a missing file ends with 3 and names it" "$rc:$(grep -c 'none.dat: no such file' "$work/err.txt")" "3:1"
env -u DISPLAY "$program" render "$data/settings.dat" --template Nope 2>"$work/err.txt" && rc=0 || rc=$?
expect "render of an unknown template ends with 4" "$rc" "4"

# --- a crash road of the packaged program: a configuration whose headline
# size is no number, loaded through the window, raises in the loader
printf '<%%%%Title%%%%>x<%%%%/Title%%%%>\r\n<%%%%HColor%%%%>#000000<%%%%/HColor%%%%>\r\n<%%%%HFont%%%%>Arial<%%%%/HFont%%%%>\r\n<%%%%HSize%%%%>huge<%%%%/HSize%%%%>\r\n' \
  >"$data/settings.dat"
run_program "$program"
eval "$(xdotool getwindowgeometry --shell "$window")"
client_origin
click 200 16                # Load Configuration
# The reporter's error dialog comes up; the log is written once it is closed
# with OK (Return).
log="$state/corvella.zzl"
sleep 1
for _ in $(seq 20); do
  [ -s "$log" ] && break
  xdotool key Return; sleep 0.5
done
expect "the crash log lies in \$XDG_STATE_HOME/corvella/" "$([ -s "$log" ] && echo yes || echo no)" "yes"
# The optimiser may share the size fields' conversion: any of their lines.
lines=$(grep -n 'SetValue(StrToInt(value));' src/app/FMain.cpp | cut -d: -f1 | paste -sd'|')
expect "the log's stack names the loader's file and line" \
  "$(grep -a -E -c "^\|[0-9A-F]+\|corvella *\|FMain.cpp *\|.*\|($lines) *\|" "$log" 2>/dev/null || true)" "1"
kill -KILL "$app_pid" 2>/dev/null; wait "$app_pid" 2>/dev/null || true; app_pid=""

if [ "$failures" -ne 0 ]; then
  [ -s "$log" ] && grep -a -A30 'Call Stack' "$log" | head -40
  cat "$work/corvella.log"
  echo "$failures check(s) failed"
  exit 1
fi
echo "e2e package: all checks passed"
