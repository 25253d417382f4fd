#!/usr/bin/env bash
# The command lines a newcomer types first, and the answers they must get: the status, a
# pattern the output must hold, a single line on stderr where one line is promised, and no
# file left behind in the folder they ran from.
#   command_line.sh DIR_OF_EXECUTABLES... (each found by name in any of them)
set -uo pipefail
failures=0
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

find_tool() {
    for dir in "${dirs[@]}"; do
        [ -x "$dir/$1" ] && { echo "$dir/$1"; return; }
    done
    echo "missing-$1"
}
dirs=()
for d in "$@"; do dirs+=("$(cd "$d" && pwd)"); done

# check STATUS PATTERN STDERR_LINES -- [VAR=VALUE...] TOOL ARGS...
# STDERR_LINES: the exact number of stderr lines, or - for any.
check() {
    local want=$1 pattern=$2 lines=$3
    shift 4
    local envs=()
    while [[ $1 == *=* ]]; do envs+=("$1"); shift; done
    local tool
    tool=$(find_tool "$1")
    shift
    local here="$work/run" out="$work/out" err="$work/err"
    rm -rf "$here" && mkdir -p "$here"
    (cd "$here" && env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER SDL_AUDIODRIVER=dummy \
        "${envs[@]}" timeout 60 "$tool" "$@" >"$out" 2>"$err")
    local got=$? why=""
    [ "$got" = "$want" ] || why="status $got, not $want"
    grep -Eq -- "$pattern" "$out" "$err" || why="$why; no match for /$pattern/"
    if [ "$lines" != - ] && [ "$(wc -l <"$err")" != "$lines" ]; then
        why="$why; $(wc -l <"$err") lines on stderr, not $lines"
    fi
    [ -z "$(ls -A "$here")" ] || why="$why; left behind: $(ls -A "$here" | tr '\n' ' ')"
    if [ -n "$why" ]; then
        echo "FAIL: ${envs[*]} $(basename "$tool") $*: ${why#; }"
        sed 's/^/    | /' "$err" | head -5
        failures=$((failures + 1))
    else
        echo "ok:   ${envs[*]} $(basename "$tool") $*"
    fi
}

# No display: a window match plays headless (one line says so), anything else stops at once.
check 0 '^You (won|lost) [0-9]+-[0-9]+ against the bot|^Draw ' 1 -- mirefall
check 0 'playing a headless match' 1 -- SDL_VIDEODRIVER=offscreen mirefall --weapon EctoBlast
check 0 'playing a headless match' 1 -- DISPLAY= mirefall --autoplay
check 2 'no display.*--headless' 1 -- mirefall --scene RecognizerLab
check 2 'no display' 1 -- mirefall --room-server 127.0.0.1:5055 --join abc
check 2 'SDL_VIDEODRIVER=offscreen draws no window' 1 -- SDL_VIDEODRIVER=offscreen mirefall --scene RecognizerLab
# The result for a person first, the JSON on the next line; --json for the JSON alone.
check 0 '^You .* \(seed 3: --seed 3 replays it\)$' 0 -- mirefall --headless --bot --autoplay --seed 3
check 0 '^\{"seed": 3, "winner"' 0 -- mirefall --headless --bot --autoplay --seed 3
check 0 '^\{"seed": 3, "winner"' 0 -- mirefall --headless --bot --autoplay --seed 3 --json
# Options that cannot go together, and names that are not weapons.
check 2 'not both' 1 -- mirefall --room-server 127.0.0.1:5055 --create --join x
check 2 'not both' 1 -- mirefall --headless --room-server 127.0.0.1:5055 --create --join x
# A room server's ports: a list of distinct ports, nothing else.
for address in 127.0.0.1:5055, 127.0.0.1:5055,5055 127.0.0.1:5055,0 127.0.0.1:5055,x 127.0.0.1:; do
    check 2 'HOST:PORT\[,PORT\.\.\.\] with distinct ports' 1 -- \
        mirefall --headless --room-server "$address" --create
done
check 2 'one of Default, QuantumFreeze, .*DualShot' 1 -- mirefall --headless --bot --autoplay --weapon Bazooka
check 2 'one of Default, .*DualShot' 1 -- mirefall --headless --bot --autoplay --bot-weapon laser
# Every tool answers --help with its usage and status 0, and writes nothing.
check 0 '^usage: mirefall ' 0 -- mirefall --help
check 0 '^usage: mirefall-synth OUTPUT_FOLDER' 0 -- mirefall-synth --help
check 0 '^usage: mirefall-synth' 0 -- mirefall-synth -h
check 2 'unknown option .--quiet.' - -- mirefall-synth --quiet
check 2 '^usage: mirefall-synth' - -- mirefall-synth
check 0 '^usage: mirefall-screens' 0 -- mirefall-screens --help
check 2 "no screenshot named 'nope'" - -- mirefall-screens --only nope --out .
check 0 'match-countdown.png", "result": 0' 0 -- mirefall-screens --only match-countdown --out "$work/shots"
check 0 'login-scene.png", "result": 0' 0 -- mirefall-screens --only login-scene --out "$work/shots"
check 0 '^usage: mirefall-lab' 0 -- mirefall-lab --help
check 0 '^usage: roomload' 0 -- roomload --help
check 0 '^usage: mirefall_balance' 0 -- mirefall_balance --help
check 0 '^usage: mirefall-rooms' 0 -- mirefall-rooms --help
check 0 '^usage: mirefall-server' 0 -- mirefall-server --help

# A match without --seed gets a fresh one, and the seed it prints plays the same match again.
game=$(find_tool mirefall)
first=$("$game" --headless --bot --autoplay --json 2>/dev/null)
second=$("$game" --headless --bot --autoplay --json 2>/dev/null)
seed=$(sed -E 's/^\{"seed": (-?[0-9]+),.*/\1/' <<<"$first")
replay=$("$game" --headless --bot --autoplay --json --seed "$seed" 2>/dev/null)
if [ "$seed" = 1 ] || [ "$first" = "$second" ] || [ "$replay" != "$first" ]; then
    echo "FAIL: fresh seeds: seed $seed, second match $(cut -c1-20 <<<"$second"), replay differs: $([ "$replay" != "$first" ] && echo yes || echo no)"
    failures=$((failures + 1))
else
    echo "ok:   fresh seed $seed, replayed with --seed $seed"
fi

# The person's line comes first and only without --json.
plain=$("$game" --headless --bot --autoplay --seed 3 2>/dev/null | wc -l)
machine=$("$game" --headless --bot --autoplay --seed 3 --json 2>/dev/null | wc -l)
if [ "$plain" != 2 ] || [ "$machine" != 1 ]; then
    echo "FAIL: lines per match: $plain without --json (want 2), $machine with it (want 1)"
    failures=$((failures + 1))
else
    echo "ok:   a plain line and the JSON line, or the JSON line alone with --json"
fi

# mirefall-screens makes every screenshot the README shows.
if [ -n "${MIREFALL_README:-}" ]; then
    usage=$("$(find_tool mirefall-screens)" --help)
    for shot in $(grep -o 'docs/screenshots/[A-Za-z0-9_-]*\.png' "$MIREFALL_README" | sort -u); do
        name=$(basename "$shot")
        if ! grep -q -- "$name" <<<"$usage"; then
            echo "FAIL: the README shows $name, which mirefall-screens does not make"
            failures=$((failures + 1))
        fi
    done
fi

[ "$failures" = 0 ] || { echo "$failures failed"; exit 1; }
