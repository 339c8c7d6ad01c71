#!/usr/bin/env bash
# Builds the libFuzzer programs (clang, ASan + UBSan) in build-fuzz/ and runs them for a bounded
# time each, one after another, at low priority.
#
#   scripts/fuzz.sh                  fuzz state, formula and sample, FUZZ_SECONDS each
#   scripts/fuzz.sh formula          fuzz one target (state, formula or sample)
#   FUZZ_SECONDS=60 scripts/fuzz.sh  a shorter run (default 600 s per target)
#   scripts/fuzz.sh --seeds          rewrite the seed corpora fuzz/corpus/* with orrinth-fuzz-seeds
#   scripts/fuzz.sh --merge TARGET   fold what a run found into fuzz/corpus/TARGET, on purpose
#
# The repository's corpus and crash reproducers are only read. New interesting inputs go to the
# scratch corpus build-fuzz/scratch/TARGET, which later runs resume from; --merge runs libFuzzer
# with -merge=1, which copies into fuzz/corpus/TARGET only the scratch inputs that add coverage.
# Findings (crash-*, leak-*, timeout-*, oom-*) land in build-fuzz/findings/TARGET/; once mended,
# the reproducer goes into fuzz/crashes/TARGET/, where FuzzCorpusTest replays it in every test run.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$root/build-fuzz"
seconds="${FUZZ_SECONDS:-600}"
all=(state formula sample)
# A hang is an input still running after this many seconds of wall time. The slowest honest
# input, a header claiming ten seconds of 768 kHz stereo, takes about 2 s of CPU under the
# sanitizers, and much longer on a machine busy with builds.
timeout=60

# Longest input per target: about twice its largest seed (7.9, 8.4 and 8.7 kB), room to grow
# while every input stays quick.
max_len() {
    case "$1" in
        state) echo 16384 ;;
        formula) echo 20480 ;;
        sample) echo 20480 ;;
    esac
}

"$root/scripts/install-deps.sh"
if [ ! -f "$build/build.ninja" ]; then
    # -O1 as libFuzzer advises: the sanitizers make -O3 builds slow for little gain in speed.
    CC=clang-14 CXX=clang++-14 cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O1 -DNDEBUG" "-DCMAKE_C_FLAGS_RELWITHDEBINFO=-O1 -DNDEBUG" \
        -DORRINTH_FUZZ=ON -DORRINTH_BUILD_TESTS=OFF
fi
nice ninja -C "$build" -j2 fuzz-state fuzz-formula fuzz-sample orrinth-fuzz-seeds

case "${1:-}" in
    --seeds)
        exec "$build/fuzz/orrinth-fuzz-seeds" "$root/fuzz" "$root/tests/fixtures" ;;
    --merge)
        target="${2:?--merge needs a target: ${all[*]}}"
        exec "$build/fuzz/fuzz-$target" -merge=1 -max_len="$(max_len "$target")" -rss_limit_mb=2048 -timeout="$timeout" \
            "$root/fuzz/corpus/$target" "$build/scratch/$target" ;;
esac

targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=("${all[@]}")
for target in "${targets[@]}"; do
    [ -n "$(max_len "$target")" ] || { echo "unknown target: $target (${all[*]})" >&2; exit 2; }
    mkdir -p "$build/scratch/$target" "$build/findings/$target"
    echo "== fuzz-$target for ${seconds}s"
    nice "$build/fuzz/fuzz-$target" -max_total_time="$seconds" -max_len="$(max_len "$target")" \
        -rss_limit_mb=2048 -timeout="$timeout" -print_final_stats=1 \
        -artifact_prefix="$build/findings/$target/" \
        "$build/scratch/$target" "$root/fuzz/corpus/$target" "$root/fuzz/crashes/$target"
done
