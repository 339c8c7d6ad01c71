#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need; does nothing when all are present.
set -euo pipefail

packages=(
    build-essential cmake ninja-build ccache pkg-config
    juce-modules-source
    libflac-dev libvorbis-dev libogg-dev libmpg123-dev
    libasound2-dev libfreetype-dev libfontconfig1-dev libgl-dev
    libx11-dev libxrandr-dev libxinerama-dev libxcursor-dev libxext-dev
    libxtst-dev   # the window tests press and move the display's own pointer
    libgtest-dev libgmock-dev libbenchmark-dev
    libsamplerate0-dev libsoxr-dev
    dpf-source   # the CLAP headers (under /usr/share/dpf/distrho/src/clap) the CLAP adapter is built against
    liblilv-dev lv2-dev lilv-utils
    xvfb xauth openbox   # virtual displays, and a window manager where placement matters
    libjack-jackd2-dev jackd2 x11-utils   # the Standalone's JACK headers and its tests' own JACK client; the JACK server, jack_rec and window tools its tests use
    xdotool   # scripts/idle-cost.sh: minimises, resizes and covers the window it measures
    help2man librsvg2-bin lintian   # scripts/package.sh: the man page, the icons, the package check
    clang-14 libclang-rt-14-dev   # scripts/fuzz.sh: libFuzzer with the address and undefined-behaviour sanitizers
)

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if [ ${#missing[@]} -eq 0 ]; then
    exit 0
fi

echo "Installing: ${missing[*]}"
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
