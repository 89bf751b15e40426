#!/usr/bin/env bash
# Installs what is missing, builds Corvella and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
cmake --preset default
cmake --build --preset default -j "$(nproc)" --target corvella
exec build/default/program/corvella "$@"
