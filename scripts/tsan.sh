#!/usr/bin/env bash
# Builds the tests with ThreadSanitizer in build-tsan/ (kept apart from the Release build) and
# runs the sample-swap concurrency tests: the audio thread plays blocks without pause while the
# message thread loads, replaces, clears and marks missing the samples of every slot. A block
# that reads a buffer while it is swapped or freed is reported as a data race.
#
#   scripts/tsan.sh                              ThreadSanitizer
#   ORRINTH_SANITIZER=address scripts/tsan.sh    AddressSanitizer instead (use after free), in build-asan/
#   scripts/tsan.sh --gtest_filter='SampleSlots.*'   other tests, same build
#
# Not part of scripts/test.sh: the first build compiles the framework again with the sanitizer
# (about ten minutes on two cores). Exits non-zero when the sanitizer reports anything.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
sanitizer="${ORRINTH_SANITIZER:-thread}"
case "$sanitizer" in
    thread) build="$root/build-tsan" ;;
    address) build="$root/build-asan" ;;
    *) echo "ORRINTH_SANITIZER must be thread or address" >&2; exit 2 ;;
esac

"$root/scripts/install-deps.sh"

flags="-fsanitize=$sanitizer -fno-omit-frame-pointer -g"
if [ ! -f "$build/build.ninja" ]; then
    cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" \
        -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=$sanitizer" \
        -DCMAKE_SHARED_LINKER_FLAGS="-fsanitize=$sanitizer" \
        -DCMAKE_MODULE_LINKER_FLAGS="-fsanitize=$sanitizer"
fi
cmake --build "$build" --target orrinth-tests

filter="--gtest_filter=SampleSwapConcurrency.*"
[ $# -gt 0 ] && filter=""
export TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 ${TSAN_OPTIONS:-}"
export ASAN_OPTIONS="halt_on_error=1 detect_leaks=0 ${ASAN_OPTIONS:-}"
"$build/tests/orrinth-tests" $filter "$@"
