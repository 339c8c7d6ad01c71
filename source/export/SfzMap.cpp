#include "export/SfzMap.h"

#include <cmath>

namespace sfzmap
{
std::vector<VelocityStep> velocitySteps (int steps)
{
    steps = juce::jlimit (1, 127, steps);
    std::vector<VelocityStep> out;
    auto low = 1;
    for (int k = 1; k <= steps; ++k)
    {
        const auto high = (int) std::lround (127.0 * k / steps);
        out.push_back ({ low, high });
        low = high + 1;
    }
    return out;
}

juce::String toSfz (const Instrument& instrument)
{
    juce::String text;
    text << "// " << instrument.title.replaceCharacters ("\r\n", "  ") << "\n"
         << "// " << (int) instrument.regions.size() << " regions, made by Orrinth\n\n";

    // A kick plays to its end whatever the note-off does, unless the gate cuts it.
    text << "<group>";
    if (instrument.releaseSeconds >= 0)
        text << " loop_mode=no_loop ampeg_release=" << juce::String (instrument.releaseSeconds, 3);
    else
        text << " loop_mode=one_shot";
    if (! instrument.followsKeys)
        text << " pitch_keytrack=0";
    text << "\n";

    for (const auto& r : instrument.regions)
    {
        text << "<region> lokey=" << r.lowKey << " hikey=" << r.highKey << " pitch_keycenter=" << r.keyCenter
             << " lovel=" << r.lowVelocity << " hivel=" << r.highVelocity;
        // The curve replaces the sampler's own velocity scaling: the files carry the dynamics,
        // and inside a range the level slides from its low end to 1 at the top, where it was
        // rendered.
        if (r.lowVelocity < r.highVelocity)
            text << " amp_velcurve_" << r.lowVelocity << "=" << juce::String (juce::jlimit (0.0f, 1.0f, r.lowEndGain), 4);
        text << " amp_velcurve_" << r.highVelocity << "=1";
        if (r.seqLength > 1)
            text << " seq_length=" << r.seqLength << " seq_position=" << r.seqPosition;
        // Last on the line: a sample's name may hold spaces.
        text << " sample=" << r.sample << "\n";
    }
    return text;
}
} // namespace sfzmap
