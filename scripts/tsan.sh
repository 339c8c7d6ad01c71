#!/usr/bin/env bash
# Builds the tests with ThreadSanitizer in build-tsan/ (kept apart from the Release build) and
# runs the concurrency tests, the ones named *Concurrency*: the audio thread plays blocks without
# pause while the message thread loads, replaces and clears samples, runs the tools, cooks and
# saves and restores the recipe. A block that reads what the message thread is changing is
# reported as a data race.
#
#   scripts/tsan.sh                              ThreadSanitizer
#   ORRINTH_SANITIZER=address scripts/tsan.sh    AddressSanitizer + UBSan instead, in build-asan/
#   scripts/tsan.sh --gtest_filter='SampleSlots.*'   other tests, same build
#   scripts/tsan.sh --gtest_filter='*'               the whole suite, in one process
#
# The window tests need a display: without one, a virtual one is started as scripts/test.sh
# does (it must not reset when its last client leaves).
# The first build compiles the framework again with the sanitizer (about ten minutes on two
# cores). Exits non-zero when the sanitizer reports anything.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"

"$root/scripts/install-deps.sh"
source "$root/scripts/sanitizers.sh"
sanitized_build "${ORRINTH_SANITIZER:-thread}"

filter="--gtest_filter=*Concurrency*"
[ $# -gt 0 ] && filter=""
display=()
if [ -z "${DISPLAY:-}" ] && command -v xvfb-run >/dev/null; then
    display=(xvfb-run -a -s "-screen 0 1280x1024x24 -noreset")
fi
"${display[@]}" "$sanitized_dir/tests/orrinth-tests" $filter "$@"
