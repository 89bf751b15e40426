#!/usr/bin/env bash
# End-to-end check of the crash reporter on a real X server: crashdemo raises
# an error in a window's event handler, then blocks its main thread with the
# freeze watcher on. Each run must leave one complete entry in its ".zzl" log
# with the class, the message and the demo's own procedure and line on top of
# the call stack.
set -euo pipefail
cd "$(dirname "$0")/.."

demo=${CRASHDEMO:-build/default/tools/crashdemo/crashdemo}
[ -x "$demo" ] || { echo "crashdemo not built: $demo" >&2; exit 1; }
source e2e/lib.sh
start_xvfb

# The line of the demo's source that holds TEXT.
source_line() { grep -n -F "$1" tools/crashdemo/main.cpp | head -1 | cut -d: -f1; }
# The value of item KEY ("2.4") of the log's first report.
item() { grep -a -m1 "^  $2 " "$1" | sed 's/^[^:]*: //' | tr -d '\r'; }
# "procedure line" of the first call-stack row naming PROCEDURE.
frame() { grep -a "|$2 *|" "$1" | head -1 | awk -F'|' '{gsub(/ /, "", $6); gsub(/ /, "", $7); print $6, $7}'; }

run_road() {  # run_road ROAD -> log file in $work/ROAD/
  mkdir -p "$work/$1"
  set +e
  timeout 60 "$demo" "$1" --screen --quiet --log "$work/$1" >"$work/$1.out" 2>&1
  echo $? >"$work/$1.exit"
  set -e
}

run_road handler
log="$work/handler/crashdemo.zzl"
expect "handler: process goes on" "$(cat "$work/handler.exit")" "0"
expect "handler: one entry" "$(grep -a -c 'ZezevoZiv 4.6' "$log" 2>/dev/null || echo 0)" "1"
expect "handler: class" "$(item "$log" 2.4)" "EConvertError"
expect "handler: message" "$(item "$log" 2.5)" "Demo error raised in an event handler."
expect "handler: top frame" "$(frame "$log" RaiseFromHandler)" \
  "RaiseFromHandler $(source_line 'throw EConvertError("Demo error raised')"
expect "handler: foreground window's text" "$(item "$log" 3.2)" "crashdemo"

run_road freeze
log="$work/freeze/crashdemo.zzl"
expect "freeze: process goes on" "$(cat "$work/freeze.exit")" "0"
expect "freeze: one entry" "$(grep -a -c 'ZezevoZiv 4.6' "$log" 2>/dev/null || echo 0)" "1"
expect "freeze: class" "$(item "$log" 2.4)" "EFrozenApplication"
expect "freeze: message" "$(item "$log" 2.5)" "The application seems to be frozen."
expect "freeze: the frozen procedure" "$(frame "$log" FreezeForAWhile | cut -d' ' -f1)" "FreezeForAWhile"

# While a report runs, the failing main thread is parked: it paints what was
# invalidated right before the error (the window turned lime) and takes no
# input (clicks and keys go nowhere).
mkdir -p "$work/parked"
timeout 60 "$demo" parked --screen --quiet --log "$work/parked" >"$work/parked.out" 2>&1 &
parked_pid=$!
for _ in $(seq 200); do [ -e "$work/parked/parked" ] && break; sleep 0.05; done
window=$(xdotool search --onlyvisible --name '^crashdemo$' 2>/dev/null | head -1 || true)
if [ -n "$window" ] && [ -e "$work/parked/parked" ]; then
  eval "$(xdotool getwindowgeometry --shell "$window")"
  xdotool mousemove $((X + WIDTH / 2)) $((Y + HEIGHT / 2)) click 1 key a
  sleep 0.5
  import -window root "$work/parked.png"
  expect "parked: painted during the report" "$(pixel "$work/parked.png" $((X + WIDTH / 2)) $((Y + HEIGHT / 2)))" "0,255,0"
else
  expect "parked: window and report seen" "no" "yes"
fi
set +e; wait "$parked_pid"; echo $? >"$work/parked.exit"; set -e
expect "parked: process goes on" "$(cat "$work/parked.exit")" "0"
expect "parked: no input taken during the report" "$(grep -a -o 'input taken [0-9]*' "$work/parked.out")" "input taken 0"
expect "parked: one entry" "$(grep -a -c 'ZezevoZiv 4.6' "$work/parked/crashdemo.zzl" 2>/dev/null || echo 0)" "1"

if [ "$failures" -ne 0 ]; then
  for road in handler freeze parked; do
    echo "--- $road"; cat "$work/$road.out"; cat "$work/$road/crashdemo.zzl" 2>/dev/null | head -60
  done
  echo "$failures check(s) failed"
  exit 1
fi
echo "e2e crash: all checks passed"
