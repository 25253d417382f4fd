#!/usr/bin/env bash
# Installs what is missing, builds the game and runs it. Extra arguments go to the game.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
bash scripts/setup.sh
cmake --preset dev >/dev/null
cmake --build --preset dev
if [ $# -eq 0 ]; then set -- --headless --seconds 10; fi
exec build/dev/app/mirefall/mirefall "$@"
