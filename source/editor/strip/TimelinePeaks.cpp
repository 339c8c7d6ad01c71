/*
 * Maps milliseconds after the hit to source samples, then to bins of the peak table. The table is
 * held by reference, so it must outlive this object.
 */
#include "editor/strip/TimelinePeaks.h"

TimelinePeaks::TimelinePeaks (const SlotView& view, const juce::Array<float>& peakTable)
    : peaks (peakTable),
      numSamples (view.numSamples),
      perMs (view.sampleRate * view.playbackRate * 0.001),
      startMs (juce::jmax ((double) view.offsetMs, 0.0)),
      skipped (juce::jmax (-(double) view.offsetMs, 0.0) * perMs),
      onsetSample (view.onsetSample)
{
}

TimelinePeaks::Column TimelinePeaks::column (double t0, double t1) const noexcept
{
    if (startMs >= t1)
        return { Span::before, 0.0f };

    const auto n = (double) numSamples;
    const auto a = juce::jmax (t0 - startMs, 0.0) * perMs + skipped;
    // The hasSamples test also keeps an empty table from reaching the bin limits below.
    if (a >= n || ! hasSamples())
        return { Span::after, 0.0f };
    const auto b = (t1 - startMs) * perMs + skipped;

    // Sample positions become bins of the 512-bin table; a stretch narrower than one bin still
    // reads the bin it falls in.
    const auto bins = peaks.size();
    const auto first = juce::jlimit (0, bins - 1, (int) (a / n * bins));
    // The end may lie far past the sample, so it is capped before the cast to int, which could not
    // hold a huge value.
    const auto last = juce::jlimit (first, bins - 1, (int) juce::jmin (b / n * bins, (double) bins));

    auto peak = 0.0f;
    for (int i = first; i <= last; ++i)
        peak = juce::jmax (peak, peaks.getUnchecked (i));
    return { Span::inside, peak };
}

double TimelinePeaks::onsetMs() const noexcept
{
    if (! (perMs > 0.0))
        return startMs;
    // An onset inside the skipped part gives startMs.
    return startMs + juce::jmax ((double) onsetSample - skipped, 0.0) / perMs;
}
