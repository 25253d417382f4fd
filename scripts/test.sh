#!/usr/bin/env bash
# Installs what is missing, builds the ci configuration (warnings are errors, ASan + UBSan)
# and runs every test.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
bash scripts/setup.sh
cmake --preset ci
cmake --build --preset ci
ctest --preset ci "$@"
