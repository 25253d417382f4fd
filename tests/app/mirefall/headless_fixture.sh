#!/usr/bin/env bash
# Plays the fixed seeds and weapon pairings of the fixture and compares every JSON line with
# the recorded one: a change of match behaviour shows here as a diff.
set -euo pipefail
game=$1
expected=$2
actual=$(mktemp)
trap 'rm -f "$actual"' EXIT
{
    "$game" --headless --bot --autoplay --json --seed 1 --matches 4 --skill 0.5
    for w in QuantumFreeze TimeLag DevolveParticle EctoBlast LaserBeam EctoRadiation PhotonWave \
        SingleNote DualShot; do
        "$game" --headless --bot --autoplay --json --seed 11 --weapon "$w" --bot-weapon "$w" --level 3 --skill 0.7
    done
} >"$actual"
diff -u "$expected" "$actual"
