#!/bin/bash
# Lints skin folders with skinpack.
#
#   lint-skins.sh SKINPACK SOURCE_DIR test   the generated test skins
#   lint-skins.sh SKINPACK SOURCE_DIR house  every description under data/skins/
#
# The controls' test skins must have no errors (their text colours are chosen
# to tell states apart, not to be read, so contrast warnings are expected).
# The frame's test skin carries no control records, so its only errors may be
# the wizard's records it lacks. The house skins must have no finding at all;
# with no house skins the check passes.
set -u
skinpack=$1
src=$2
what=$3
fail=0

if [ "$what" = house ]; then
  shopt -s nullglob
  inis=("$src"/data/skins/*/*.ini)
  if [ ${#inis[@]} -eq 0 ]; then
    echo "no house skins under data/skins/"
    exit 0
  fi
  for ini in "${inis[@]}"; do
    echo "== $ini"
    "$skinpack" lint --werror "$ini" || fail=1
  done
  exit $fail
fi

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
python3 "$src/tests/skinctrls/make_test_skin.py" "$tmp/ctrls" >/dev/null || exit 1
python3 "$src/tests/skinform/make_frame_skin.py" "$tmp/frame" >/dev/null || exit 1
for ini in "$tmp/ctrls/skin.ini" "$tmp/ctrls/skin2.ini"; do
  echo "== $ini"
  "$skinpack" lint "$ini" || fail=1
done
echo "== $tmp/frame/skin.ini"
out=$("$skinpack" lint "$tmp/frame/skin.ini")
echo "$out"
if echo "$out" | grep ' error: ' | grep -qv '^skin.ini: \[SKINCONTROLS\] [a-z]*: error: no "'; then
  echo "the frame's test skin has errors besides the missing control records"
  fail=1
fi
exit $fail
