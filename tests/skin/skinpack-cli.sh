#!/bin/bash
# skinpack's command line: --help lists the commands on standard output and
# ends with 0; lint and pack take a skin folder or its skin.ini alike.
#
#   skinpack-cli.sh SKINPACK SOURCE_DIR
set -u
skinpack=$1
src=$2
fail=0
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
check() {  # check WHAT STATUS
  if [ "$2" -eq 0 ]; then echo "ok   $1"; else echo "FAIL $1"; fail=1; fi
}

"$skinpack" --help >"$work/out" 2>"$work/err"
check "--help ends with 0" $?
grep -q '^  pack ' "$work/out" && grep -q '^  unpack ' "$work/out" && grep -q '^  info ' "$work/out" &&
  grep -q '^  lint ' "$work/out"
check "--help lists every command on standard output" $?
[ ! -s "$work/err" ]
check "--help writes nothing to standard error" $?

skin="$src/data/skins/Corvella"
"$skinpack" lint --werror "$skin" >"$work/folder.txt"
check "lint takes a folder" $?
"$skinpack" lint --werror "$skin/skin.ini" >"$work/file.txt"
check "lint takes a skin.ini" $?
"$skinpack" pack "$skin" "$work/a.skn" && "$skinpack" pack "$skin/skin.ini" "$work/b.skn" && cmp -s "$work/a.skn" "$work/b.skn"
check "pack takes a folder or its skin.ini alike" $?
exit $fail
