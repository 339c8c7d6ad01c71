// The factory library as a producer steps through it: every kick finished (died away before
// the closing fade, no phase warning), all at one loudness, and no two kicks of different
// styles as close as two kicks of different real drum kits usually are. Measured over the
// library the build cooked, the way `orrinth-cli formula measure` prints it.
#include "FactoryFolder.h"
#include "library/FormulaLibrary.h"
#include "library/FormulaPreview.h"
#include "fit/KickDistance.h"
#include "plugin/PluginProcessor.h"

#include <gtest/gtest.h>

#include <map>

TEST (FactoryLibrary, KicksAreFinishedLevelMatchedAndApartFromOtherStyles)
{
    const auto listing = library::list (factorytest::built);
    ASSERT_TRUE (listing.problem.isEmpty()) << listing.problem;
    ASSERT_EQ (listing.entries.size(), 24u);
    std::map<juce::String, int> perStyle;
    std::vector<kickdistance::Features> features;
    std::vector<juce::String> styles;
    double loudest = -1000.0, quietest = 1000.0;

    for (const auto& entry : listing.entries)
    {
        const auto name = (entry.style + "/" + entry.name).toStdString();
        ++perStyle[entry.style];
        OrrinthProcessor p;
        p.prepareToPlay (48000.0, 512);
        ASSERT_TRUE (p.loadFormula (entry.file)) << name;
        EXPECT_FALSE (p.phase().status().contains ("(!)")) << name << ": " << p.phase().status();

        const auto kick = FormulaPreview::renderUncached (entry.file, 48000.0);
        ASSERT_NE (kick, nullptr) << name;
        const auto m = kickmeasures::measure (*kick, 48000.0);
        EXPECT_LE (m.tailDb, -40.0) << name << ": still sounding when the closing fade starts";
        loudest = std::max (loudest, m.loudnessLufs);
        quietest = std::min (quietest, m.loudnessLufs);
        features.push_back (kickdistance::featuresOf (m));
        styles.push_back (entry.style);
    }
    for (const auto& [style, count] : perStyle)
    {
        EXPECT_GE (count, 3) << style;
        EXPECT_LE (count, 4) << style;
    }
    EXPECT_LE (loudest - quietest, 1.0) << "loudness spread, LU";

    const auto& real = kickdistance::realKits();
    const auto pairs = kickdistance::pairsAcrossGroups (features, styles, real);
    ASSERT_FALSE (pairs.empty());
    for (const auto& pair : pairs)
        if (pair.distance < real.threshold)
            ADD_FAILURE() << (styles[pair.a] + " kick " + juce::String ((int) pair.a) + " and " + styles[pair.b] + " kick "
                              + juce::String ((int) pair.b))
                                 .toStdString()
                          << " are " << pair.distance << " apart, closer than real kits' " << real.threshold;
}
