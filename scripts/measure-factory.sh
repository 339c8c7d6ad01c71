#!/usr/bin/env bash
# Measures the built factory library against real drum kits: renders the kicks of every
# General MIDI drum kit in Debian's fluid-soundfont-gm note by note with fluidsynth (installing
# both when they are missing), then runs `orrinth-cli formula measure` on the library with
# those kicks as the spread to judge it by. The rendered kicks stay in a temporary folder; the
# project never keeps them.
#
# Usage: scripts/measure-factory.sh [path/to/orrinth-cli] [FACTORY] [KEEP]
#        (defaults: build/cli/orrinth-cli, build/factory; KEEP: a folder to leave the kicks in)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cli="${1:-$root/build/cli/orrinth-cli}"
factory="${2:-$root/build/factory}"
soundfont=/usr/share/sounds/sf2/FluidR3_GM.sf2

if ! command -v fluidsynth >/dev/null || [ ! -f "$soundfont" ]; then
    apt-get install -y --no-install-recommends fluidsynth fluid-soundfont-gm
fi

kicks="${3:-$(mktemp -d)}"
[ -n "${3:-}" ] || trap 'rm -rf "$kicks"' EXIT
mkdir -p "$kicks"
work="$(mktemp -d)"
trap 'rm -rf "$work"; [ -n "${3:-}" ] || rm -rf "$kicks"' EXIT

# One note on the drum channel: program change to the kit, the note, and its release two
# seconds (1920 ticks at 480 a beat, 120 beats a minute) later.
midi() {
    local program=$1 note=$2 velocity=$3
    printf '\x4d\x54\x68\x64\x00\x00\x00\x06\x00\x00\x00\x01\x01\xe0'
    printf '\x4d\x54\x72\x6b\x00\x00\x00\x10'
    printf "\\x00\\xc9\\x$(printf %02x "$program")"
    printf "\\x00\\x99\\x$(printf %02x "$note")\\x$(printf %02x "$velocity")"
    printf "\\x8f\\x00\\x89\\x$(printf %02x "$note")\\x00"
    printf '\x00\xff\x2f\x00'
}

# The kits of bank 128 (their variants share these kits' kicks): Standard, Room, Power,
# Electronic, TR-808, Jazz, Brush, Orchestra.
for kit in 0:Standard 8:Room 16:Power 24:Electronic 25:TR808 32:Jazz 40:Brush 48:Orchestra; do
    program="${kit%%:*}"
    name="${kit#*:}"
    for note in 35 36; do
        for velocity in 127 90; do
            midi "$program" "$note" "$velocity" > "$work/kick.mid"
            fluidsynth -n -i -q -R 0 -C 0 -g 0.5 -r 48000 -F "$kicks/${name}_${note}_${velocity}.wav" "$soundfont" "$work/kick.mid" >/dev/null 2>&1
        done
    done
done

"$cli" formula measure "$factory" --real "$kicks"
