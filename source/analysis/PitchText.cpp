/*
 * Turns a slot's detected pitch into a note name or a plain frequency, both behind the same
 * confidence gate, so a pitch too doubtful to name also gives 0 Hz.
 */
#include "analysis/PitchText.h"
#include "analysis/PitchDetectionDetail.h"
#include "params/NoteNames.h"

#include <cmath>

namespace
{
constexpr double minUsableConfidence = 0.4;
} // namespace

// The strip shows what the slot plays, so the slot's tune is applied to the detected pitch.
juce::String playedPitchText (const SlotAnalysis& analysis, double tuneMultiplier)
{
    if (! (analysis.pitchConfidence >= minUsableConfidence) || ! (analysis.pitchHz > 0.0))
        return "unpitched";

    const auto played = analysis.pitchHz * tuneMultiplier;
    const auto note = 12.0 * std::log2 (played / 440.0) + 69.0;
    // A zero or negative multiplier makes the logarithm infinite or NaN, which must not reach the
    // int casts below.
    if (! std::isfinite (note))
        return "unpitched";

    const auto nearest = pitchdetail::roundHalfEven (note);
    auto text = notenames::nameOf ((int) nearest);

    // 56 Hz gives note 33.31, so nearest is 33 and the text "A0 +31c".
    const auto cents = (int) pitchdetail::roundHalfEven ((note - nearest) * 100.0);
    if (cents > 0)
        text << " +" << cents << "c";
    else if (cents < 0)
        text << " " << cents << "c";

    return text;
}

double usablePitchHz (const SlotAnalysis& analysis)
{
    if (! (analysis.pitchConfidence >= minUsableConfidence) || ! (analysis.pitchHz > 0.0) || ! std::isfinite (analysis.pitchHz))
        return 0.0;

    return analysis.pitchHz;
}
