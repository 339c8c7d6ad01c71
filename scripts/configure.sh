#!/usr/bin/env bash
# Configures the Release build in build/ once; later runs reuse it (Ninja and ccache keep rebuilds fast).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${ORRINTH_BUILD_DIR:-$root/build}"

if [ ! -f "$build/build.ninja" ]; then
    cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release
fi
echo "$build"
