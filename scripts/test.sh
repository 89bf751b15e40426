#!/usr/bin/env bash
# Installs what is missing, builds and runs every test.
# With CI set, the sanitizer build's tests run as well, and the fuzz build
# runs each target briefly on its seeds.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh

jobs=$(nproc)
cmake --preset default
cmake --build --preset default -j "$jobs"
ctest --preset default -j "$jobs"

if [ -n "${CI:-}" ]; then
  cmake --preset asan
  cmake --build --preset asan -j "$jobs"
  ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 ctest --preset asan -j "$jobs"
  bash scripts/fuzz-smoke.sh
fi
