#!/usr/bin/env bash
# Installs what is missing, builds everything and runs the whole test suite: first the Release
# build, then the Debian package and the archive made from it (scripts/package.sh: their
# contents and lintian checked), then the same suite built with AddressSanitizer and
# UndefinedBehaviorSanitizer in build-asan/ (ORRINTH_SKIP_ASAN=1 leaves that out).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"

# The editor needs a display; a virtual one serves on machines without a screen. It must not
# reset when its last client leaves: with tests in parallel processes, one connecting during the
# reset has its connection cut (SIGPIPE).
run_suite() {
    if [ -z "${DISPLAY:-}" ] && command -v xvfb-run >/dev/null; then
        xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" ctest --output-on-failure -j2 "$@"
    else
        ctest --output-on-failure -j2 "$@"
    fi
}

"$root/scripts/install-deps.sh"
build="$("$root/scripts/configure.sh" | tail -n 1)"
cmake --build "$build"
(cd "$build" && run_suite "$@")
"$root/scripts/package.sh"

[ "${ORRINTH_SKIP_ASAN:-0}" = 1 ] && exit 0
source "$root/scripts/sanitizers.sh"
sanitized_build address
(cd "$sanitized_dir" && run_suite "$@")
