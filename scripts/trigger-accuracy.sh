#!/usr/bin/env bash
# How well the trigger finds kicks, and what it costs: runs the trigger's benchmarks on built
# recordings (three kick microphones with snare and hat bleed at -10 dB and noise, three full
# drum mixes at equal peaks; tests/support/TriggerRecordings.h) and prints precision, recall,
# median and worst timing error, the rank correlation of velocity with the true level, the full
# mix's F-measure, and the detector's cost against the typical and the heavy stack's playback
# of a block.
#
#   scripts/trigger-accuracy.sh            # needs the build (scripts/build.sh or test.sh)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
bench="${ORRINTH_BENCH:-$root/build/bench/orrinth-bench}"
[ -x "$bench" ] || { echo "no benchmark binary at $bench: build first (scripts/build.sh)" >&2; exit 1; }
"$bench" --benchmark_filter='BM_Trigger(Accuracy|Detect)$|BM_Trigger(Accuracy|Detect)/' --benchmark_format=json 2>/dev/null |
python3 -c '
import json, sys
for b in json.load(sys.stdin)["benchmarks"]:
    if b["name"].startswith("BM_TriggerAccuracy"):
        print("kick microphone, bleed at -10 dB: precision %.3f, recall %.3f, median error %.3f ms, worst %.3f ms, velocity rank correlation %.3f"
              % (b["precision"], b["recall"], b["median_ms"], b["worst_ms"], b["rank_corr"]))
        print("full mix (kick, snare, hats at equal peaks): F-measure %.3f" % b["mix_F"])
    elif b["name"].startswith("BM_TriggerDetect"):
        print("detection: %.0f ns per block of 512, %.1f %% of the typical stack playing it (%.0f ns), %.2f %% of the heavy stack (%.0f ns)"
              % (b["real_time"], 100.0 * b["share_of_stack"], b["stack_block_ns"],
                 100.0 * b["share_of_heavy_stack"], b["heavy_block_ns"]))
'
