#!/usr/bin/env bash
# The clipboard outlives the program. Under Xvfb a small clipboard manager of
# our own (tools/clipmanager) owns CLIPBOARD_MANAGER. Corvella writes a page
# to a file from the finish page, then places the same page on the clipboard,
# and is closed with Alt+F4: the manager must have been handed the text, and
# it must be the page (the file holds Windows-1252, the clipboard UTF-8; the
# headline has an accented letter to tell them apart).
# Without a manager the program exits at once; with a manager that never
# answers it exits after a bounded wait.
# Pasting works the other way: a text of 1.7 MB, which its owner hands over
# in increments (INCR), pasted with Ctrl+V into the form code field, must be
# the text saved in the configuration; a text above the program's limit
# shows an error box instead of doing nothing.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)

program=${CORVELLA_PROGRAM:-build/default/program}
manager=${CLIPMANAGER:-build/default/tools/clipmanager/clipmanager}
[ -x "$program/corvella" ] || { echo "corvella not built: $program/corvella" >&2; exit 1; }
[ -x "$manager" ] || { echo "clipmanager not built: $manager" >&2; exit 1; }
artefacts="$root/build/e2e"
mkdir -p "$artefacts"
source e2e/lib.sh
cp "$program/corvella" "$work/"
cp -r "$program/Templates" "$work/"
start_xvfb

manager_pid=""
stop_manager() {
  [ -n "$manager_pid" ] && { kill "$manager_pid" 2>/dev/null; wait "$manager_pid" 2>/dev/null; } || true
  manager_pid=""
}
trap 'stop_manager; cleanup' EXIT

# start_manager [--silent] OUTPUT: waits until it owns CLIPBOARD_MANAGER.
start_manager() {
  "$manager" "$@" >"$work/manager.out" 2>>"$work/manager.log" &
  manager_pid=$!
  for _ in $(seq 50); do grep -q ready "$work/manager.out" 2>/dev/null && return; sleep 0.1; done
  echo "the clipboard manager did not start:"; cat "$work/manager.log"; exit 1
}

window=""; cx=0; cy=0
start_program() {
  run_program "$work/corvella"
  client_origin
}
click() { xdotool mousemove $((cx + $1)) $((cy + $2)) click 1; sleep 0.3; }
finish_with() {  # finish_with RADIO_Y: chooses the output and presses Finish
  click 60 "$1"
  click 90 238         # Finish
  sleep 0.7
  xdotool key Return   # dismisses the message
  sleep 0.5
}
to_finish_page() {
  click 68 16          # Start Wizard
  click 180 505        # Next: step 2
  click 270 300        # the headline memo
  xdotool type --delay 20 "Keep this café page"; sleep 0.3
  for _ in 1 2 3; do click 180 505; done   # Next to the finish page
}
to_file=146; to_clipboard=197   # the two radio buttons of the finish page
# Closes the window with Alt+F4 and prints how long the program took to end,
# in milliseconds (or "still running" after 10 s).
close_program() {
  local start end
  start=$(date +%s%N)
  xdotool key alt+F4
  for _ in $(seq 200); do
    kill -0 "$app_pid" 2>/dev/null || break
    sleep 0.05
  done
  if kill -0 "$app_pid" 2>/dev/null; then echo "still running"; return; fi
  wait "$app_pid" 2>/dev/null || true
  app_pid=""
  end=$(date +%s%N)
  echo $(((end - start) / 1000000))
}

# 1. A manager keeps the page.
start_manager "$work/kept.htm"
start_program
to_finish_page
finish_with $to_file
finish_with $to_clipboard
import -window root "$work/before-close.png"
elapsed=$(close_program)
echo "     closing took $elapsed ms with a manager"
expect "the program ends with a manager" "$([ "$elapsed" != "still running" ] && echo ended || echo "$elapsed")" "ended"
sleep 0.3
page="$work/Output/squeeze.htm"
expect "the page file was written" "$([ -s "$page" ] && echo yes || echo no)" "yes"
expect "the manager kept the clipboard" "$([ -s "$work/kept.htm" ] && echo yes || echo no)" "yes"
if [ -s "$page" ] && [ -s "$work/kept.htm" ]; then
  iconv -f CP1252 -t UTF-8 "$page" >"$work/page-utf8.htm"
  if cmp -s "$work/page-utf8.htm" "$work/kept.htm"; then
    echo "ok   the kept clipboard is the page"
  else
    echo "FAIL the kept clipboard differs from the page"
    diff <(od -c "$work/page-utf8.htm") <(od -c "$work/kept.htm") | head -20 || true
    failures=$((failures + 1))
  fi
  expect "the page carries the headline" "$(grep -c 'Keep this café page' "$work/kept.htm")" "1"
fi
stop_manager

# 2. Without a manager the exit does not wait (a wait would take 2 s).
start_program
to_finish_page
finish_with $to_clipboard
elapsed=$(close_program)
echo "     closing took $elapsed ms without a manager"
expect "the program ends at once without a manager" \
  "$([ "$elapsed" != "still running" ] && [ "$elapsed" -lt 1500 ] && echo "at once" || echo "$elapsed ms")" "at once"

# 3. A manager that never answers holds the exit up for a bounded time only.
start_manager --silent "$work/never.htm"
start_program
to_finish_page
finish_with $to_clipboard
elapsed=$(close_program)
echo "     closing took $elapsed ms with a manager that never answers"
expect "the program ends although the manager never answers" \
  "$([ "$elapsed" != "still running" ] && echo ended || echo "$elapsed")" "ended"
expect "the unanswered manager was asked" "$(grep -c 'left a request unanswered' "$work/manager.log")" "1"
stop_manager

# 4. A large text pasted from another program arrives whole.
python3 - "$work/big.txt" <<'PY'
import sys
lines = ["%05d Über Ärger, café <input name=\"email\" value=\"x\">" % i for i in range(1, 40000)]
open(sys.argv[1], "w", encoding="utf-8", newline="").write("\r\n".join(lines))
PY
expect "the pasted text is over 1.5 MB" "$([ "$(stat -c %s "$work/big.txt")" -gt 1500000 ] && echo yes || echo no)" "yes"
start_manager --serve "$work/big.txt"
start_program
click 68 16                          # Start Wizard
for _ in 1 2 3; do click 180 505; done   # Next to step 4
click 380 300                        # the form code field
xdotool key ctrl+v; sleep 2
click 180 505                        # Next: the finish page
finish_with $to_file
expect "the owner handed the text over in full" "$(grep -c '^served' "$work/manager.out")" "1"
python3 - "$work/Output/squeeze.htm" "$work/big.txt" >"$work/pasted.check" <<'PY' || true
import sys
page = open(sys.argv[1], "rb").read().decode("cp1252")
print("same" if open(sys.argv[2], encoding="utf-8", newline="").read() in page else "different")
PY
expect "the pasted text reaches the page whole" "$(cat "$work/pasted.check")" "same"
close_program >/dev/null
stop_manager

# 5. A text above the limit is refused with a message.
head -c $((40 * 1024 * 1024)) /dev/zero | tr '\0' 'x' >"$work/huge.txt"
start_manager --serve "$work/huge.txt"
start_program
click 68 16
for _ in 1 2 3; do click 180 505; done
click 380 300
xdotool key ctrl+v
shown=none
for _ in $(seq 30); do
  [ -n "$(xdotool search --onlyvisible --name '^Error' 2>/dev/null)" ] && { shown=shown; break; }
  sleep 0.1
done
import -window root "$work/too-large.png"; cp "$work/too-large.png" "$artefacts/clipboard-too-large.png"
expect "a text above the limit shows an error box" "$shown" "shown"
kill "$app_pid" 2>/dev/null; wait "$app_pid" 2>/dev/null || true; app_pid=""
stop_manager

if [ "$failures" -ne 0 ]; then
  cp "$work"/*.png "$artefacts/" 2>/dev/null || true
  cat "$work/corvella.log" "$work/manager.log" >&2
  echo "$failures check(s) failed; screenshots copied to $artefacts"
  exit 1
fi
echo "e2e clipboard: all checks passed"
