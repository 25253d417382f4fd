#!/usr/bin/env bash
# Installs what is missing, builds the game and its services, starts the local services on
# loopback and opens the game window (a match against the bot; draw with the mouse). Extra
# arguments go to the game, e.g. `scripts/play.sh --autoplay` or `scripts/play.sh --headless
# --bot --autoplay`.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
bash scripts/setup.sh
cmake --preset dev >/dev/null
cmake --build --preset dev --target mirefall mirefall-server

server_log=$(mktemp -t mirefall-server.XXXXXX.log)
build/dev/app/mirefall-server/mirefall-server --rooms-port 0 >"$server_log" 2>&1 &
server=$!
trap 'kill "$server" 2>/dev/null || true; wait "$server" 2>/dev/null || true; rm -f "$server_log"' EXIT

if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] && [ $# -eq 0 ]; then
    echo "No display found: playing a headless match instead (pass options to choose)." >&2
    set -- --headless --bot --autoplay
fi
build/dev/app/mirefall/mirefall "$@"
