#include "AudioThreadAudit.h"
#include "MessagePump.h"
#include "SlotTestSupport.h"
#include "editor/window/OrrinthEditor.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

// Hosts save and restore from threads of their own. Saves read a published recipe, restores
// hold the message thread still while they apply, so neither meets the message thread's own
// work half done (ThreadSanitizer says so in scripts/tsan.sh); every save writes the restore
// that came before it on its thread.

using slottest::turn;

namespace
{
juce::MemoryBlock recipeWith (float master, bool tuneLocked, int activeSlots)
{
    OrrinthProcessor p;
    p.setParamValue ("master", master);
    p.setLocked ("tune", 0, tuneLocked);
    p.setActiveSlots (activeSlots);
    juce::MemoryBlock blob;
    p.getStateInformation (blob);
    return blob;
}

juce::ValueTree treeOf (const juce::MemoryBlock& blob)
{
    return juce::ValueTree::readFromData (blob.getData(), blob.getSize());
}

float savedMaster (const juce::ValueTree& recipe)
{
    return (float) recipe.getChildWithProperty ("id", "master").getProperty ("value");
}
} // namespace

TEST (StateThreadsConcurrency, AWorkerSavesAndRestoresWhileTheEditorLoadsAndUndoes)
{
    testaudio::TempFolder tmp;
    const auto kick = slottest::writeKick (tmp.file ("kick.wav"), 0.2, 44100.0, 1, 60.0);
    const juce::MemoryBlock blobs[] { recipeWith (0.3f, true, 5), recipeWith (0.9f, false, 4) };
    const float masters[] { 0.3f, 0.9f };

    OrrinthProcessor p;
    OrrinthEditor editor (p);
    std::atomic<bool> done { false };
    std::atomic<int> mismatches { 0 };
    const int rounds = ORRINTH_UNDER_SANITIZER ? 20 : 60;

    std::thread host ([&]
    {
        for (int i = 0; i < rounds; ++i)
        {
            const auto& blob = blobs[i % 2];
            p.setStateInformation (blob.getData(), (int) blob.getSize());
            juce::MemoryBlock saved;
            p.getStateInformation (saved);
            const auto tree = treeOf (saved);
            if (savedMaster (tree) != masters[i % 2] || (bool) tree.getProperty ("lock_tune0", false) != (i % 2 == 0))
                ++mismatches;
        }
        done = true;
    });

    for (int i = 0; ! done.load(); ++i)
    {
        p.loadSampleFromUser (1, kick);
        turn (p, "mix1", { 0.25f + 0.01f * (float) (i % 10) });
        p.undo();
        p.redo();
        p.clearSlot (1);
        p.setLocked ("drop", 2, i % 2 == 0);
        pumpMessages (3); // the editor's timers, and the pause a restore waits for
    }
    host.join();
    EXPECT_EQ (mismatches.load(), 0);
}

TEST (StateThreadsConcurrency, ARestoreStartsAFreshHistoryEvenWithAnActionOpen)
{
    const auto restored = recipeWith (0.6f, true, 6);

    // On the message thread, in the middle of a knob's drag: the drag's start is not kept.
    {
        OrrinthProcessor p;
        auto* tune = p.parameterTree().getParameter ("tune0");
        tune->beginChangeGesture();
        tune->setValueNotifyingHost (0.8f);
        p.setStateInformation (restored.getData(), (int) restored.getSize());
        tune->endChangeGesture();
        EXPECT_FALSE (p.history().canUndo());
    }

    // From a host thread while the message thread waits for it and cannot pause: the restore
    // waits, saves write it meanwhile, and every reader of the history or the side takes it.
    OrrinthProcessor p;
    turn (p, "tune0", { 2.0f });
    p.switchComparison();
    ASSERT_EQ (p.getComparisonSide(), 1);
    auto* gain = p.parameterTree().getParameter ("gain0");
    gain->beginChangeGesture();
    gain->setValueNotifyingHost (0.1f);

    juce::ValueTree savedMeanwhile;
    std::thread host ([&]
    {
        p.setStateInformation (restored.getData(), (int) restored.getSize());
        juce::MemoryBlock saved;
        p.getStateInformation (saved);
        savedMeanwhile = treeOf (saved);
    });
    host.join();
    EXPECT_FLOAT_EQ (savedMaster (savedMeanwhile), 0.6f);
    EXPECT_EQ (savedMeanwhile.getProperty ("activeSlots").toString(), "6");

    EXPECT_EQ (p.getComparisonSide(), 0);
    EXPECT_FALSE (p.history().canUndo());
    gain->endChangeGesture();
    EXPECT_FALSE (p.history().canUndo()) << "the drag began in the recipe the restore replaced";
    EXPECT_EQ (p.getActiveSlots(), 6);
    EXPECT_TRUE (p.isLocked ("tune", 0));
    EXPECT_FLOAT_EQ (p.parameterTree().getRawParameterValue ("master")->load(), 0.6f);
}
