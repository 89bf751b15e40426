#!/usr/bin/env bash
# Builds the fuzz preset and runs every fuzz target for a short while on its
# seeds, so the fuzz build cannot rot and the seeds keep passing under
# libFuzzer and its sanitizers. New inputs go to a temporary folder; the
# seed folders are only read. FUZZ_SECONDS sets the time per target.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds="${FUZZ_SECONDS:-10}"
cmake --preset fuzz
cmake --build --preset fuzz -j "$(nproc)"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
while read -r program seeds; do
  [ -n "$program" ] || continue
  name=$(basename "$program")
  mkdir -p "$work/$name"
  echo "== $name (${seconds}s)"
  # shellcheck disable=SC2086 # the seed folders are separate words
  "$program" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
    "$work/$name" $seeds 2>"$work/$name.log" || { tail -50 "$work/$name.log"; exit 1; }
  grep -E "stat::number_of_executed_units|Done" "$work/$name.log" | tail -2
done < build/fuzz/fuzz/fuzz-targets.txt
