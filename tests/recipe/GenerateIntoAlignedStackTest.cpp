// GENERATE into a stack that was aligned fits the new layer as KEEP fits a candidate, in the
// same undo step; into a stack never aligned it leaves the layer where it lands.
#include "PersistenceTestSupport.h"
#include "generate/GeneratedLayer.h"

#include <gtest/gtest.h>

namespace
{
// An 808 in the BASE and a kick in the CORE, each 4 ms into its file, the CORE set 1.5 ms late.
void loadStack (OrrinthProcessor& p, const testaudio::TempFolder& tmp)
{
    const std::pair<const char*, juce::AudioBuffer<float>> files[] { { "base.wav", testaudio::sub808 (45.0, 0.6f) },
                                                                     { "core.wav", testaudio::fullKick (50.0, 0.8f) } };
    for (int slot = 0; slot < 2; ++slot)
    {
        const auto& audio = files[slot].second;
        juce::AudioBuffer<float> late (1, audio.getNumSamples() + 176);
        late.clear();
        late.copyFrom (0, 176, audio, 0, 0, audio.getNumSamples());
        const auto file = tmp.file (files[slot].first);
        ASSERT_TRUE (testaudio::writeAudioFile (file, late, 44100.0));
        ASSERT_TRUE (p.loadSampleIntoSlot (slot, file));
    }
    p.setParamValue ("off1", 1.5f);
}
} // namespace

TEST (GenerateIntoAlignedStack, TheNewLayerIsFittedAsKeepFitsItInOneStep)
{
    const char* kinds[] { "click:type=1,tone=4200,length=7", "sub:start=170,end=47,sweep=55,length=600,drive=30" };
    for (const auto* kind : kinds)
    {
        const auto settings = generate::parse (kind).settings.value();
        testaudio::TempFolder tmp;

        OrrinthProcessor p;
        loadStack (p, tmp);
        p.autoAlign();
        p.fixPhase();
        const auto steps = p.history().size();
        ASSERT_TRUE (p.generateLayer (2, settings));
        EXPECT_EQ (p.history().size(), steps + 1) << kind;
        EXPECT_EQ (p.history().undoName(), "generate SPARK") << kind;

        // The same file kept from the browser onto the same stack.
        OrrinthProcessor kept;
        loadStack (kept, tmp);
        kept.autoAlign();
        kept.fixPhase();
        ASSERT_TRUE (kept.previewCandidate (2, juce::File (p.slots().getSlotPath (2)), true, true));
        ASSERT_TRUE (kept.keepCandidate());
        EXPECT_NE (kept.param (SlotKey::off, 2), 0.0f) << kind << ": the layer had to move";
        EXPECT_EQ (p.param (SlotKey::off, 2), kept.param (SlotKey::off, 2)) << kind;
        EXPECT_EQ (p.param (SlotKey::pol, 2), kept.param (SlotKey::pol, 2)) << kind;
        EXPECT_EQ (p.phase().status(), kept.phase().status()) << kind;

        ASSERT_TRUE (p.undo());
        EXPECT_FALSE (p.slots().holdsSample (2)) << kind;
        EXPECT_EQ (p.param (SlotKey::off, 2), 0.0f) << kind;

        // Never aligned: the layer stays where it lands.
        OrrinthProcessor loose;
        loadStack (loose, tmp);
        ASSERT_TRUE (loose.generateLayer (2, settings));
        EXPECT_EQ (loose.param (SlotKey::off, 2), 0.0f) << kind;
        EXPECT_EQ (loose.param (SlotKey::pol, 2), 0.0f) << kind;
    }
}
