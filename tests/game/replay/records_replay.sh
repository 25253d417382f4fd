#!/usr/bin/env bash
# Records written by the game, headless and by the window build offscreen, replayed in another
# process the way the web service replays an upload: every one must end as recorded.
set -euo pipefail
game="$1"
verify="$2"
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
seed=500
for skill in 0.2 0.6 1.0; do
    seed=$((seed + 10))
    "$game" --headless --bot --autoplay --skill "$skill" --seed "$seed" --matches 4 --json \
        --record-dir "$dir/headless" >/dev/null
done
for seed in 31; do
    SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy "$game" --autoplay --seed "$seed" \
        --screenshot "$dir/end.png" --at 200 --record-dir "$dir/window" >/dev/null 2>&1
done
test "$(ls "$dir/headless" | wc -l)" -eq 12
test "$(ls "$dir/window" | wc -l)" -eq 1
"$verify" "$dir/headless" "$dir/window"
# An edited record is caught: its claimed end is no longer the one it plays to.
file=$(ls "$dir"/window/*.mfreplay | head -1)
python3 - "$file" <<'PY'
import sys
p = sys.argv[1]
b = bytearray(open(p, 'rb').read())
# The outcome's end frame sits before the match length (eight bytes), the seed of the match's
# own draws (one byte for seed 31) and the room side's flag; bump it.
b[-11] ^= 0x01
open(p, 'wb').write(bytes(b))
PY
if "$verify" "$dir/window" >/dev/null; then
    echo "an edited record was taken for an honest one" >&2
    exit 1
fi
echo "records replay as recorded"
