#!/usr/bin/env bash
# Installs what is missing, builds the game, its services and every tool the README names,
# starts the local services on loopback and opens the game window (a match against the bot;
# draw with the mouse). Extra arguments go to the game, e.g. `scripts/play.sh --autoplay` or
# `scripts/play.sh --headless --bot --autoplay`. Without a display the game says so in one
# line and plays a headless match instead (a window-only run, such as a room match, stops
# there with status 2), options or not.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
bash scripts/setup.sh
cmake --preset dev >/dev/null
cmake --build --preset dev

server_log=$(mktemp -t mirefall-server.XXXXXX.log)
build/dev/app/mirefall-server/mirefall-server --rooms-port 0 >"$server_log" 2>&1 &
server=$!
trap 'kill "$server" 2>/dev/null || true; wait "$server" 2>/dev/null || true; rm -f "$server_log"' EXIT

build/dev/app/mirefall/mirefall "$@"
