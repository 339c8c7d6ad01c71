#!/usr/bin/env bash
# Prints the engines' measures side by side, designed and clean, from the tests that take them:
# the read's worst image at every speed, drive and clip's worst alias, the live and cooked
# levels of a stack that sums over full scale, and the splatter of a one-sample MASTER, mix and
# gain step on a held 60 Hz tone. Run from the repository with the build in build/ (or
# ORRINTH_BUILD_DIR); the tests run under a virtual display when one is needed.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${ORRINTH_BUILD_DIR:-$root/build}"
display=()
if [ -z "${DISPLAY:-}" ] && command -v xvfb-run > /dev/null; then
    display=(xvfb-run -a -s "-screen 0 1280x1024x24 -noreset")
fi

echo "== The read: worst image below 20 kHz (clean read; the designed read is the linear or short sinc read)"
"$build/tests/orrinth-core-tests" --gtest_filter='CleanReader.ImagesStayAHundredDecibelsDownAtEverySpeed' | grep '\[ images' || true
echo "== Drive and clip: worst alias below 20 kHz, designed and clean"
"$build/tests/orrinth-core-tests" --gtest_filter='CleanShaper.AliasesStayBelowTheGoal' | grep 'dBc' || true
echo "== Drive and clip through the clean engine's playback: worst alias below 20 kHz"
"${display[@]}" "$build/tests/orrinth-tests" --gtest_filter='CleanDrive.AliasesThroughPlaybackStayBelowTheGoal' | grep 'dBc' || true
echo "== Level: live and cooked peaks"
"${display[@]}" "$build/tests/orrinth-tests" --gtest_filter='CleanEngine.TheCookWritesTheLevelThatWasHeardWithinFullScale' | grep 'engine, ' || true
echo "== Automation: the strongest component above 1 kHz after a one-sample step on a held 60 Hz tone"
"${display[@]}" "$build/tests/orrinth-tests" \
    --gtest_filter='CliRender.MasterStepSplatterOnAHeldTone:CliRender.TheCleanEngineGlidesStepsWithoutSplatter' | grep 'dBc' || true
