// The key MATCH TUNE tunes to and the browser's fit ranks by belongs to the recipe: it comes
// back with the host state and a formula, and takes part in undo and A/B like the rest. A
// recipe saved before it was kept has no key chosen, as a fresh recipe has.
#include "CliRunner.h"
#include "MessagePump.h"
#include "TestAudio.h"
#include "editor/window/OrrinthEditor.h"
#include "plugin/PluginProcessor.h"

#include <gtest/gtest.h>

namespace
{
const juce::File compatFolder = juce::File (ORRINTH_FIXTURES_DIR).getChildFile ("compat");

// The key as the window shows it: the box's pitch class, and whether it was chosen at all.
struct ShownKey
{
    int pitchClass;
    std::optional<int> chosen;
    bool operator== (const ShownKey& o) const { return pitchClass == o.pitchClass && chosen == o.chosen; }
};

void PrintTo (const ShownKey& k, std::ostream* out)
{
    *out << "box " << k.pitchClass << ", chosen " << (k.chosen ? std::to_string (*k.chosen) : "none");
}

ShownKey shownKey (OrrinthProcessor& proc)
{
    OrrinthEditor editor (proc);
    pumpMessages (20);
    auto& page = editor.getContent().getCauldronPage();
    return { page.getKeyBox().getSelectedId() - 1, page.chosenRoot() };
}

const ShownKey keyA { 9, 9 }, keyD { 2, 2 }, noKey { 0, std::nullopt };
} // namespace

TEST (RecipeKey, KeyComesBackWithTheHostStateAndAFormula)
{
    testaudio::TempFolder tmp;
    OrrinthProcessor proc;
    {
        OrrinthEditor editor (proc);
        editor.getContent().getCauldronPage().getKeyBox().setSelectedId (10, juce::sendNotificationSync); // A
        pumpMessages (20);
    }
    EXPECT_EQ (shownKey (proc), keyA);

    juce::MemoryBlock blob;
    proc.getStateInformation (blob);
    const auto stateFile = tmp.file ("recipe.state");
    ASSERT_TRUE (stateFile.replaceWithData (blob.getData(), blob.getSize()));
    const auto formula = tmp.file ("keyed.kickformula");
    ASSERT_TRUE (proc.saveFormula (formula));

    OrrinthProcessor fromState, fromFormula;
    juce::MemoryBlock read;
    ASSERT_TRUE (stateFile.loadFileAsData (read));
    fromState.setStateInformation (read.getData(), (int) read.getSize());
    EXPECT_EQ (shownKey (fromState), keyA);
    ASSERT_TRUE (fromFormula.loadFormula (formula));
    EXPECT_EQ (shownKey (fromFormula), keyA);

    // The command line reads it from the formula, as the window does.
    const auto shown = runCli ({ "formula", "show", formula.getFullPathName(), "--json" });
    ASSERT_EQ (shown.code, 0) << shown.err;
    EXPECT_EQ (juce::JSON::parse (juce::String (shown.out))["key"].toString(), "A");

    // A window already open follows a restore too.
    OrrinthProcessor restored;
    OrrinthEditor open (restored);
    ASSERT_TRUE (restored.loadFormula (formula));
    pumpMessages (50);
    EXPECT_EQ (open.getContent().getCauldronPage().getKeyBox().getSelectedId(), 10);
}

TEST (RecipeKey, KeyIsUndoneAndComparedWithTheRecipe)
{
    OrrinthProcessor proc;
    OrrinthEditor editor (proc);
    auto& box = editor.getContent().getCauldronPage().getKeyBox();
    const auto show = [&] { pumpMessages (20); return ShownKey { box.getSelectedId() - 1, editor.getContent().getCauldronPage().chosenRoot() }; };

    box.setSelectedId (10, juce::sendNotificationSync);
    EXPECT_EQ (show(), keyA);
    EXPECT_EQ (proc.history().undoName(), "KEY A");
    ASSERT_TRUE (proc.undo());
    EXPECT_EQ (show(), noKey);
    ASSERT_TRUE (proc.redo());
    EXPECT_EQ (show(), keyA);

    proc.switchComparison(); // B starts as a copy of A
    EXPECT_EQ (show(), keyA);
    box.setSelectedId (3, juce::sendNotificationSync);
    EXPECT_EQ (show(), keyD);
    proc.switchComparison();
    EXPECT_EQ (show(), keyA);
    proc.switchComparison();
    EXPECT_EQ (show(), keyD);
}

// The committed 1.2.0 recipes hold no key: they read with none chosen (C in the box), and a
// recipe with none chosen saves no key, so its state is written as before.
TEST (RecipeKey, OldRecipesReadWithNoKeyChosen)
{
    OrrinthProcessor fromFormula, fromState;
    ASSERT_TRUE (fromFormula.loadFormula (compatFolder.getChildFile ("recipe.kickformula")));
    EXPECT_EQ (shownKey (fromFormula), noKey);
    const auto shown = runCli ({ "formula", "show", compatFolder.getChildFile ("recipe.kickformula").getFullPathName(), "--json" });
    ASSERT_EQ (shown.code, 0) << shown.err;
    EXPECT_TRUE (juce::JSON::parse (juce::String (shown.out))["key"].isVoid());

    juce::MemoryBlock blob;
    ASSERT_TRUE (compatFolder.getChildFile ("recipe.state").loadFileAsData (blob));
    fromState.setStateInformation (blob.getData(), (int) blob.getSize());
    EXPECT_EQ (shownKey (fromState), noKey);
    EXPECT_FALSE (fromState.copyRecipe().hasProperty ("key"));

    // A key a stranger wrote that names no pitch class counts as none.
    auto odd = fromState.copyRecipe();
    odd.setProperty ("key", "H", nullptr);
    fromState.applyStateTree (odd);
    EXPECT_EQ (shownKey (fromState), noKey);
}
