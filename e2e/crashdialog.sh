#!/usr/bin/env bash
# End-to-end check of the crash reporter's error dialog on a real X server,
# with crashdemo: the compact dialog comes up for an error in an event
# handler, Details opens the tabs filled from the report, OK closes it and
# the program goes on; the copy box puts the report on the clipboard; Kill
# ends the program; Restart starts it again; a main thread that is frozen
# still gets its dialog; with the send box ticked the report and its
# screenshot are mailed to a local SMTP server; a fatal error keeps its
# dialog as long as the user takes; and a report handler that faults loses
# no report.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)

demo=${CRASHDEMO:-build/default/tools/crashdemo/crashdemo}
manager=${CLIPMANAGER:-build/default/tools/clipmanager/clipmanager}
[ -x "$demo" ] || { echo "crashdemo not built: $demo" >&2; exit 1; }
[ -x "$manager" ] || { echo "clipmanager not built: $manager" >&2; exit 1; }
artefacts="$root/build/e2e"
mkdir -p "$artefacts"
source e2e/lib.sh
start_xvfb
# The dialog keeps its size and columns in the user's configuration folder.
export XDG_CONFIG_HOME="$work/config"

others=""
stop_others() {
  for pid in $others; do kill "$pid" 2>/dev/null || true; done
  others=""
}
trap 'stop_others; cleanup' EXIT

# start_demo NAME ARGS...: crashdemo in the background; its pid in app_pid.
start_demo() {
  local name=$1
  shift
  mkdir -p "$work/$name"
  "$demo" "$@" --screen --log "$work/$name" >"$work/$name.out" 2>&1 &
  app_pid=$!
}
# Waits for the program to end; sets demo_code to its exit code ("running"
# after 15 s). Runs in this shell: only it can wait for its own child.
demo_code=""
demo_exit() {
  for _ in $(seq 150); do kill -0 "$app_pid" 2>/dev/null || break; sleep 0.1; done
  if kill -0 "$app_pid" 2>/dev/null; then demo_code=running; return; fi
  demo_code=0
  wait "$app_pid" || demo_code=$?
  app_pid=""
}
dialog=""
wait_dialog() {  # sets dialog, dX dY dWIDTH dHEIGHT and the client origin cx cy, size cw ch
  dialog=""
  for _ in $(seq 100); do
    dialog=$(xdotool search --onlyvisible --name '^Error\.$' 2>/dev/null | head -1 || true)
    [ -n "$dialog" ] && break
    sleep 0.1
  done
  [ -n "$dialog" ] || return 1
  sleep 0.5
  measure_dialog
}
# The compact dialog's frame is 3 pixels wide with a 16-pixel caption; the
# detailed one is sizeable and 4 pixels wide.
measure_dialog() {
  local border=${1:-3}
  eval "$(xdotool getwindowgeometry --shell "$dialog" | sed 's/^/d/')"
  cx=$((dX + border)); cy=$((dY + border + 16))
  cw=$((dWIDTH - 2 * border)); ch=$((dHEIGHT - 2 * border - 16))
}
dialog_count() { xdotool search --onlyvisible --name '^Error\.$' 2>/dev/null | wc -l; }
click() { xdotool mousemove $((cx + $1)) $((cy + $2)) click 1; sleep 0.4; }
# The buttons sit 32 pixels above the bottom strip (20 pixels without mail).
button_y() { echo $((ch - 20 - 32 + 12)); }
shot() { sleep 0.4; import -window root "$1"; }
# colours FILE X Y W H -> the number of distinct colours in that screen area.
colours() { convert "$1" -crop "$4x$5+$2+$3" +repage -format '%k' info:; }
# count_colour FILE X Y W H R,G,B -> how many pixels of the area have that colour.
count_colour() {
  convert "$1" -crop "$4x$5+$2+$3" +repage -fill black +opaque "rgb($6)" -fill white -opaque "rgb($6)" \
    -format '%[fx:int(mean*w*h+.5)]' info:
}
# differ A B X Y W H -> how many pixels of the area differ between two shots.
differ() {
  convert "$1" -crop "$5x$6+$3+$4" +repage "$work/differ-a.png"
  convert "$2" -crop "$5x$6+$3+$4" +repage "$work/differ-b.png"
  compare -metric AE "$work/differ-a.png" "$work/differ-b.png" null: 2>&1 || true
}
item() { grep -a -m1 "^  $2 " "$1" | sed 's/^[^:]*: //' | tr -d '\r'; }

# 1. The compact dialog, Details, the tabs, OK.
start_demo handler handler
wait_dialog || { echo "no dialog:"; cat "$work/handler.out"; exit 1; }
expect "handler: the dialog is up" "$(dialog_count)" "1"
expect "handler: the compact dialog is at least 250 wide" "$([ "$dWIDTH" -ge 250 ] && echo yes || echo "$dWIDTH")" "yes"
shot "$work/compact.png"
# The dialog draws its own caption: the active start colour darkened one
# step just inside the caption's frame line.
expect "handler: the caption is drawn in the dialog's own style" \
  "$(pixel "$work/compact.png" $((dX + dWIDTH - 20)) $((dY + 3 + 1)))" "125,148,186"
expect "handler: the message is shown" "$([ "$(colours "$work/compact.png" $((cx + 48)) $((cy + 8)) 200 14)" -gt 4 ] && echo yes || echo no)" "yes"
click $((cw - 5 - 30)) "$(button_y)"     # Details
measure_dialog 4
expect "details: the detailed dialog has the default size" "${dWIDTH}x${dHEIGHT}" "640x405"
shot "$work/general.png"
# The general page: the report text in a white field below the tabs.
expect "details: the general page is filled" \
  "$([ "$(colours "$work/general.png" $((cx + 12)) $((cy + 100)) 300 120)" -gt 8 ] && echo yes || echo no)" "yes"
click 20 64                              # the first tab: focus on the tabs
xdotool key Right; sleep 0.5             # the call stack
shot "$work/callstack.png"
expect "details: the call stack page is filled" \
  "$([ "$(colours "$work/callstack.png" $((cx + 12)) $((cy + 120)) 400 100)" -gt 8 ] && echo yes || echo no)" "yes"
# Rows of the program's own procedures carry the source icon's yellow band.
expect "details: the call stack lists source lines" \
  "$([ "$(count_colour "$work/callstack.png" $((cx + 8)) $((cy + 100)) 30 150 255,200,0)" -gt 20 ] && echo yes || echo no)" "yes"
xdotool key Right; sleep 0.5             # the modules
shot "$work/modules.png"
expect "details: the modules page is filled" \
  "$([ "$(colours "$work/modules.png" $((cx + 12)) $((cy + 120)) 400 100)" -gt 8 ] && echo yes || echo no)" "yes"
expect "details: the modules page is another page" \
  "$([ "$(differ "$work/callstack.png" "$work/modules.png" $((cx + 12)) $((cy + 100)) 400 120)" -gt 500 ] && echo yes || echo no)" "yes"
click $((cw / 2)) "$(button_y)"          # OK
expect "ok: the dialog is gone" "$(dialog_count)" "0"
demo_exit
expect "ok: the program goes on and ends normally" "$demo_code" "0"
expect "ok: the error is in the log" "$(item "$work/handler/crashdemo.zzl" 2.4)" "EConvertError"
expect "the detailed size was kept" \
  "$(grep -a -c '^Width=640' "$XDG_CONFIG_HOME/corvella/ZezevoZiv.ini" 2>/dev/null || echo 0)" "1"

# 2. The copy box puts the report on the clipboard; a manager keeps it when
# the program ends.
"$manager" "$work/kept.txt" >"$work/manager.out" 2>>"$work/manager.log" &
others="$others $!"
for _ in $(seq 50); do grep -q ready "$work/manager.out" 2>/dev/null && break; sleep 0.1; done
start_demo copy handler
wait_dialog || { echo "no dialog:"; cat "$work/copy.out"; exit 1; }
click $((cw - 4 - 7)) $((ch - 20 + 2 + 6))   # the copy box, its square at the right
xdotool key Return; sleep 0.5
demo_exit
expect "copy: the program ends normally" "$demo_code" "0"
sleep 0.5
expect "copy: the clipboard holds the report" \
  "$(grep -a -c 'Demo error raised in an event handler' "$work/kept.txt" 2>/dev/null || echo 0)" "1"

# 2b. With the request on, OK is followed by the request dialog; what the
# user types there goes into the log entry.
start_demo request handler --request
wait_dialog || { echo "no dialog:"; cat "$work/request.out"; exit 1; }
xdotool key Return; sleep 0.5
request=""
for _ in $(seq 50); do
  request=$(xdotool search --onlyvisible --name '^Request$' 2>/dev/null | head -1 || true)
  [ -n "$request" ] && break
  sleep 0.1
done
expect "request: the request dialog follows" "$([ -n "$request" ] && echo yes || echo no)" "yes"
if [ -n "$request" ]; then
  sleep 0.5
  xdotool type --delay 20 "clicked Save twice"; sleep 0.3
  xdotool key Tab space; sleep 0.5
fi
demo_exit
expect "request: the program ends normally" "$demo_code" "0"
expect "request: the steps are in the log" \
  "$(grep -a -c 'clicked Save twice' "$work/request/crashdemo.zzl" 2>/dev/null || echo 0)" "1"

# 3. Kill ends the program (offered from the first error here).
start_demo kill handler --kill-after 0 --terminate-operation 0
wait_dialog || { echo "no dialog:"; cat "$work/kill.out"; exit 1; }
click 40 "$(button_y)"                  # Kill
demo_exit
expect "kill: the program ends with exit code 1" "$demo_code" "1"
expect "kill: no dialog is left" "$(dialog_count)" "0"

# 4. Restart starts the program again with the same arguments.
start_demo restart handler --kill-after 0 --terminate-operation 1
first=$app_pid
wait_dialog || { echo "no dialog:"; cat "$work/restart.out"; exit 1; }
click 40 "$(button_y)"                  # Restart
demo_exit
expect "restart: the program ends with exit code 1" "$demo_code" "1"
if wait_dialog; then
  again=$(xdotool getwindowpid "$dialog" 2>/dev/null || echo none)
  expect "restart: a new process shows the dialog again" "$([ "$again" != "$first" ] && [ "$again" != none ] && echo yes || echo no)" "yes"
  [ "$again" != none ] && others="$others $again"
  stop_others
else
  expect "restart: a new process shows the dialog again" "no dialog" "yes"
fi

# 4b. The thread road starts no application (no windows): its error is
# logged without a dialog, and the program goes on.
start_demo thread thread
sleep 2
expect "thread: no dialog without an application" "$(dialog_count)" "0"
demo_exit
expect "thread: the program goes on and ends normally" "$demo_code" "0"
expect "thread: the error is in the log" "$(item "$work/thread/crashdemo.zzl" 2.4)" "EThread"

# 5. A frozen main thread still gets its dialog, shown by the watcher's
# report while the main thread sleeps.
start_demo freeze freeze --freeze-seconds 8
if wait_dialog; then
  expect "freeze: the dialog is up while the main thread is frozen" "$(kill -0 "$app_pid" && echo yes)" "yes"
  shot "$work/freeze.png"
  xdotool key Return; sleep 0.5
  expect "freeze: OK closes it" "$(dialog_count)" "0"
else
  expect "freeze: the dialog is up while the main thread is frozen" "no dialog" "yes"
fi
demo_exit
expect "freeze: the program goes on once the main thread wakes" "$demo_code" "0"
expect "freeze: the error is in the log" "$(item "$work/freeze/crashdemo.zzl" 2.4)" "EFrozenApplication"

# 6. Send: the send and screenshot boxes are ticked; OK mails the report with
# the screenshot to a local SMTP server (AUTH LOGIN), which takes it apart.
mail="$work/mail"
mkdir -p "$mail"
port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
# The distribution's Python has the SMTP server module (scripts/install-deps.sh).
/usr/bin/python3 tests/crashsend/smtp_server.py "$port" "$mail" >"$work/smtp.log" 2>&1 &
smtp_pid=$!
others="$others $smtp_pid"
for _ in $(seq 100); do [ -e "$mail/ready" ] && break; sleep 0.1; done
expect "send: the SMTP server is ready" "$([ -e "$mail/ready" ] && echo yes || echo no)" "yes"
start_demo send handler --send --screenshot --smtp-host 127.0.0.1 --smtp-port "$port" \
  --smtp-user reporter --smtp-password s3cret --from crash@corvella.test --to dev@corvella.test
if wait_dialog; then
  xdotool key Return
  demo_exit
  expect "send: the program ends normally after mailing" "$demo_code" "0"
else
  expect "send: the dialog is up" "no dialog" "yes"
fi
expect "send: the server received the report" \
  "$(grep -a -c 'Demo error raised in an event handler' "$mail/1/att-crashdemo.zzl" 2>/dev/null || echo 0)" "1"
expect "send: the screenshot is a PNG of the whole screen" \
  "$(identify -format '%m %wx%h' "$mail/1/att-Screenshot.png" 2>/dev/null || echo none)" "PNG 1024x768"
expect "send: the mail went to the recipient" "$(tail -n 1 "$mail/1/envelope.txt" 2>/dev/null)" "dev@corvella.test"
touch "$mail/stop"

# 7. A mail that cannot go out (nothing listens on the port): while the
# progress dialog is up the failure shows in a message box of its own; the
# program goes on once it is answered and says the report was not sent.
closed=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
start_demo sendfail handler --send --smtp-host 127.0.0.1 --smtp-port "$closed" --to dev@corvella.test
if wait_dialog; then
  first_dialog=$dialog
  xdotool key Return
  box=""
  for _ in $(seq 100); do
    box=$(xdotool search --onlyvisible --name '^Error\.$' 2>/dev/null | grep -v "^$first_dialog\$" | head -1 || true)
    [ -n "$box" ] && break
    sleep 0.1
  done
  expect "sendfail: the failure shows in a message box" "$([ -n "$box" ] && echo yes || echo no)" "yes"
  expect "sendfail: the program waits for the answer" "$(kill -0 "$app_pid" 2>/dev/null && echo yes || echo no)" "yes"
  [ -n "$box" ] && { sleep 0.3; xdotool key Return; }
  demo_exit
  expect "sendfail: the program goes on and reports the mail as not sent" "$demo_code" "4"
  expect "sendfail: it says why" "$(grep -c 'report not sent.*Connection error' "$work/sendfail.out")" "1"
else
  expect "sendfail: the dialog is up" "no dialog" "yes"
fi

# 8. A fatal error (a fault inside the C library, abort()) keeps its dialog
# up as long as the user takes, longer than the bound that cuts a stalled
# report; OK ends the program with the error in its log.
start_demo fatal libfault
if wait_dialog; then
  sleep 22
  expect "fatal: the dialog stays up as long as the user takes" "$(dialog_count)" "1"
  click $((cw / 2)) "$(button_y)"        # OK
  demo_exit
  expect "fatal: OK ends the program" "$demo_code" "1"
else
  expect "fatal: the dialog is up" "no dialog" "yes"
fi
expect "fatal: the error is in the log" "$(item "$work/fatal/crashdemo.zzl" 2.4)" "EAccessViolation"
start_demo abortwindow abortwindow
if wait_dialog; then
  click $((cw / 2)) "$(button_y)"        # OK
  demo_exit
  expect "abort: OK ends the program" "$demo_code" "1"
else
  expect "abort: the dialog is up" "no dialog" "yes"
fi
expect "abort: the error is in the log" "$(item "$work/abortwindow/crashdemo.zzl" 2.4)" "EExternalException"

# 9. A report handler of the program that faults: the dialog still comes, the
# report is logged, and the program goes on.
start_demo handlerfault handler --handler-fault segv
if wait_dialog; then
  click $((cw / 2)) "$(button_y)"        # OK
  demo_exit
  expect "handler fault: the program goes on" "$demo_code" "0"
else
  expect "handler fault: the dialog is up" "no dialog" "yes"
fi
expect "handler fault: the error is in the log" "$(item "$work/handlerfault/crashdemo.zzl" 2.4)" "EConvertError"

# 10. A filtered class is not reported: the filter's message shows in an
# information box instead, and the program goes on without a log entry.
start_demo filtered filtered
box=""
for _ in $(seq 100); do
  box=$(xdotool search --onlyvisible --name '^Information\.$' 2>/dev/null | head -1 || true)
  [ -n "$box" ] && break
  sleep 0.1
done
expect "filtered: the filter's message shows in a box" "$([ -n "$box" ] && echo yes || echo no)" "yes"
[ -n "$box" ] && { sleep 0.5; xdotool key Return; }
demo_exit
expect "filtered: the program goes on" "$demo_code" "0"
expect "filtered: nothing is logged" "$([ -e "$work/filtered/crashdemo.zzl" ] && echo logged || echo none)" "none"

# 11. The underlined letter from the keyboard: Alt+D opens the details.
start_demo altd handler
if wait_dialog; then
  xdotool key alt+d; sleep 0.6
  measure_dialog 4
  expect "alt+d: the details open" "${dWIDTH}x${dHEIGHT}" "640x405"
  xdotool key Escape
  demo_exit
  expect "alt+d: Escape closes and the program goes on" "$demo_code" "0"
else
  expect "alt+d: the dialog is up" "no dialog" "yes"
fi

if [ "$failures" -ne 0 ]; then
  cp "$work"/*.png "$artefacts/" 2>/dev/null || true
  for name in handler copy request kill restart thread freeze send sendfail fatal abortwindow handlerfault filtered altd; do echo "--- $name"; cat "$work/$name.out" 2>/dev/null; done
  echo "$failures check(s) failed; screenshots copied to $artefacts"
  exit 1
fi
cp "$work"/*.png "$artefacts/" 2>/dev/null || true
echo "e2e crashdialog: all checks passed"
