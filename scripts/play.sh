#!/usr/bin/env bash
# Installs what is missing, builds the game, its services and every tool the README names,
# starts the local services on loopback and opens the game window at the login scene (sign in,
# name, then the menu, whose play button meets another window of the same stack through the
# room service or the bot; the result is uploaded; draw with the mouse). Extra arguments
# go to the game, e.g. `scripts/play.sh --autoplay`. Without a display the game says so in one
# line and signs in and plays headless instead (a window-only run stops there with status 2).
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
bash scripts/setup.sh
cmake --preset dev >/dev/null
cmake --build --preset dev

# The services keep their databases and keys (the score upload's private key, the
# authorisation value) in their own data folder; the game reads the public halves from there.
data="${MIREFALL_SERVER_DATA:-${XDG_DATA_HOME:-$HOME/.local/share}/mirefall-server}"
server_log=$(mktemp -t mirefall-server.XXXXXX.log)
build/dev/app/mirefall-server/mirefall-server --rooms-port 0 --web-port 0 --identity-port 0 \
    --data "$data" --dev-providers --quiet >"$server_log" 2>&1 &
server=$!
trap 'kill "$server" 2>/dev/null || true; wait "$server" 2>/dev/null || true; rm -f "$server_log"' EXIT
for _ in $(seq 100); do
    grep -q '^identity listening on ' "$server_log" && break
    kill -0 "$server" 2>/dev/null || { cat "$server_log" >&2; exit 1; }
    sleep 0.1
done
web=$(sed -n 's/^web listening on //p' "$server_log")
identity=$(sed -n 's/^identity listening on //p' "$server_log")
export MIREFALL_AUTH_VALUE_FILE="$data/web/auth_value"
export MIREFALL_SCORE_KEY="$data/web/score_key.pub.pem"

# The game starts at the login scene: a first run signs in as a guest and asks for a name. A
# window's menu meets other players through the room service (a headless run keeps to the bot
# on its virtual clock).
rooms=()
if [[ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]]; then
    rooms=(--room-server "$(sed -n 's/^rooms listening on //p' "$server_log")")
fi
build/dev/app/mirefall/mirefall --services "http://$web" --identity "http://$identity" "${rooms[@]}" "$@"
