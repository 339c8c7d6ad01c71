#!/usr/bin/env bash
# Regenerates resources/demo/Demo.kickformula, the demo kick that scripts/build.sh cooks.
#
# orrinth-cli synthesises the three layers itself (cli/DemoLayers.cpp): "Sub Drop", a sine
# gliding from 150 Hz down to 42 Hz with a slow decay; "Body Thump", a 225-to-95 Hz glide with
# low-passed noise; "Click Tick", a 3.2 kHz blip over a high-passed noise burst. They are
# written as 24-bit WAV files into a fixed scratch folder, sealed with a few settings into the
# formula (which stores their audio), and the folder is removed again. The formula keeps the
# scratch paths; on any other machine they do not exist, so loading it restores the layers from
# the stored audio and unpacks them into ~/Music/Orrinth/Ingredients.
#
# Usage: scripts/make-demo.sh [path/to/orrinth-cli]   (default: build/cli/orrinth-cli)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cli="${1:-$root/build/cli/orrinth-cli}"
layers=/tmp/orrinth-demo

rm -rf "$layers"
"$cli" demo-layers -o "$layers"
"$cli" formula save \
    --load "0=$layers/Sub Drop.wav" --load "1=$layers/Body Thump.wav" --load "2=$layers/Click Tick.wav" \
    --set mix0=0.9 --set mix1=0.75 --set dec1=180 --set mix2=0.6 --set hp2=900 --set off2=0.5 \
    --lock tune 0 \
    -o "$root/resources/demo/Demo.kickformula"
rm -rf "$layers"
