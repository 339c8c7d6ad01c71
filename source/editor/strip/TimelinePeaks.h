#pragma once

#include "slots/SlotView.h"

#include <juce_core/juce_core.h>

// One slot's peak table placed on the time axis every slot shares: the strip's waveform box
// and the cauldron's brew both ask it which peak belongs under a stretch of that axis, so a
// layer that is tuned or offset moves the same way in both pictures.
class TimelinePeaks
{
public:
    TimelinePeaks (const SlotView&, const juce::Array<float>& peaks);

    // Where a stretch of the axis falls against the layer.
    enum class Span
    {
        before, // the layer has not begun yet (its positive offset still runs)
        inside, // `peak` holds the loudest bin under the stretch
        after   // the sample has ended: no later stretch has anything either
    };

    struct Column
    {
        Span span;
        float peak; // 0 unless inside
    };

    // The stretch from t0 to t1 milliseconds after the hit.
    Column column (double t0, double t1) const noexcept;

    // When the detected onset sounds, in milliseconds after the hit.
    double onsetMs() const noexcept;

    // False for an empty slot: there is nothing to place.
    bool hasSamples() const noexcept { return numSamples > 0 && peaks.size() > 0 && perMs > 0.0; }

private:
    const juce::Array<float>& peaks;
    int numSamples;
    double perMs;  // source samples per millisecond as the layer plays (rate and tune)
    double startMs; // a positive offset delays the layer
    double skipped; // a negative offset skips this many source samples
    int onsetSample;
};
