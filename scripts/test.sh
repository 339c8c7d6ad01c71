#!/usr/bin/env bash
# Installs what is missing, builds everything and runs the whole test suite.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"

"$root/scripts/install-deps.sh"
build="$("$root/scripts/configure.sh" | tail -n 1)"
cmake --build "$build"

# The editor needs a display; a virtual one serves on machines without a screen.
cd "$build"
if [ -z "${DISPLAY:-}" ] && command -v xvfb-run >/dev/null; then
    xvfb-run -a ctest --output-on-failure -j2 "$@"
else
    ctest --output-on-failure -j2 "$@"
fi
