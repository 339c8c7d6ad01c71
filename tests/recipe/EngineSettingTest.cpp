// Which engine a recipe plays with: recipes saved before the setting existed keep the designed
// engine and no limiter; new instances, resets and what they save carry the clean engine; bad
// values read neutrally. Through the real processor, its host state, formula files and the CLI.
#include "CliRunner.h"
#include "PersistenceTestSupport.h"
#include "TempHome.h"
#include "params/EngineSetting.h"
#include "params/ParameterSpecs.h"

#include <gtest/gtest.h>

using persisttest::blobOf;
using persisttest::restore;
using persisttest::treeOfBlob;

namespace
{
const juce::File compatFolder = juce::File (ORRINTH_FIXTURES_DIR).getChildFile ("compat");

struct Setting
{
    EngineKind engine;
    bool safety;
    bool operator== (const Setting& o) const { return engine == o.engine && safety == o.safety; }
};

void PrintTo (const Setting& s, std::ostream* out)
{
    *out << (s.engine == EngineKind::clean ? "clean" : "designed") << (s.safety ? " + limiter" : "");
}

Setting settingOf (const OrrinthProcessor& p) { return { engineKind (p.params()), safetyLimiterOn (p.params()) }; }

constexpr Setting clean { EngineKind::clean, true }, designed { EngineKind::designed, false };

juce::MemoryBlock stateOf (OrrinthProcessor& p)
{
    juce::MemoryBlock blob;
    p.getStateInformation (blob);
    return blob;
}

// A host state whose engine value is the given text, everything else as a fresh instance saves it.
juce::MemoryBlock stateWithEngine (const juce::var& value)
{
    OrrinthProcessor p;
    auto tree = treeOfBlob (stateOf (p));
    for (auto child : tree)
        if (child.getProperty ("id").toString() == "engine")
            child.setProperty ("value", value, nullptr);
    return blobOf (tree);
}
} // namespace

TEST (EngineSetting, NewRecipesStartCleanAndRecipesFromBeforeItKeepTheDesignedEngine)
{
    TempHome home;
    // What a host's new instance is, through the wrappers' own factory.
    std::unique_ptr<juce::AudioProcessor> made (createPluginFilter());
    auto& fresh = dynamic_cast<OrrinthProcessor&> (*made);
    EXPECT_EQ (settingOf (fresh), clean);
    EXPECT_EQ (fresh.getLatencySamples(), Engine::latencyOf (EngineKind::clean));
    // A processor made without it starts as a recipe from before the setting.
    EXPECT_EQ (settingOf (OrrinthProcessor()), designed);
    // After every parameter of the versions before it in host order, version 4, the engine not
    // for automation.
    const auto& all = fresh.getParameters();
    ASSERT_EQ (all.size(), numParameters);
    const auto firstOfVersion4 = numSlots * 25 + 11;
    for (const auto& [index, id, automatable] : { std::tuple { firstOfVersion4, "engine", false }, { firstOfVersion4 + 1, "safety", true } })
    {
        const auto* p = dynamic_cast<const juce::AudioProcessorParameterWithID*> (all[index]);
        ASSERT_NE (p, nullptr);
        EXPECT_EQ (p->getParameterID(), id);
        EXPECT_EQ (p->getVersionHint(), 4);
        EXPECT_EQ (p->isAutomatable(), automatable);
        EXPECT_EQ (p->getDefaultValue(), 0.0f) << "what a recipe from before it reads";
    }

    // What a new recipe saves, as a host state and as a formula, comes back clean.
    const auto formula = home.dir.getChildFile ("new.kickformula");
    ASSERT_TRUE (fresh.saveFormula (formula));
    for (bool asFormula : { false, true })
    {
        OrrinthProcessor other;
        other.setParamValue ("engine", 0.0f);
        other.setParamValue ("safety", 0.0f);
        if (asFormula)
            ASSERT_TRUE (other.loadFormula (formula));
        else
            restore (other, stateOf (fresh));
        EXPECT_EQ (settingOf (other), clean) << (asFormula ? "formula" : "state");
    }

    // The recipes 1.2.0 saved lack the setting: the designed engine, no limiter.
    {
        OrrinthProcessor old;
        juce::MemoryBlock blob;
        ASSERT_TRUE (compatFolder.getChildFile ("recipe.state").loadFileAsData (blob));
        restore (old, blob);
        EXPECT_EQ (settingOf (old), designed) << "state";
    }
    {
        OrrinthProcessor old;
        ASSERT_TRUE (old.loadFormula (compatFolder.getChildFile ("recipe.kickformula")));
        EXPECT_EQ (settingOf (old), designed) << "formula";
    }

    // Starting the recipe over keeps the engine it plays, either one.
    for (const auto& setting : { clean, designed })
    {
        OrrinthProcessor reset;
        reset.setParamValue ("engine", setting.engine == EngineKind::clean ? 1.0f : 0.0f);
        reset.setParamValue ("safety", setting.safety ? 1.0f : 0.0f);
        reset.setParamValue ("master", 0.3f);
        reset.resetToDefault();
        EXPECT_EQ (settingOf (reset), setting);
        EXPECT_FLOAT_EQ (reset.params().master(), masterDefault);
    }
}

TEST (EngineSetting, BadValuesInAStateReadNeutrally)
{
    struct Case
    {
        juce::var stored;
        EngineKind expected;
    };
    // Unreadable: the setting's default, as for every parameter; an engine from a later
    // release: the newest this one has.
    const Case cases[] { { "clean", EngineKind::designed }, { juce::var(), EngineKind::designed },
                         { std::numeric_limits<double>::quiet_NaN(), EngineKind::designed },
                         { -3.0, EngineKind::designed }, { 2.0, EngineKind::clean }, { 1.0, EngineKind::clean }, { 0.0, EngineKind::designed } };
    for (const auto& c : cases)
        for (bool startedNew : { false, true }) // the restore decides, whatever the instance held
        {
            OrrinthProcessor p;
            if (startedNew)
                p.startNewRecipe();
            restore (p, stateWithEngine (c.stored));
            EXPECT_EQ (engineKind (p.params()), c.expected) << c.stored.toString();
            EXPECT_TRUE (persisttest::isSane (p));
        }
}

TEST (EngineSetting, TheCommandLineTakesItAsAParameter)
{
    TempHome home;
    const auto formula = home.dir.getChildFile ("saved.kickformula").getFullPathName();
    const auto shownValue = [] (const CliResult& r, const char* id)
    {
        EXPECT_EQ (r.code, 0) << r.err;
        const auto list = juce::JSON::parse (juce::String (r.out));
        for (int i = 0; i < list.size(); ++i)
            if (list[i]["id"].toString() == id)
                return (double) list[i]["value"];
        return -1.0;
    };

    // A command line that names no engine plays, cooks and saves as every command line did
    // before the setting existed, so a script's results stay what they were.
    EXPECT_EQ (shownValue (runCli ({ "params", "--json" }), "engine"), 0.0);
    EXPECT_EQ (shownValue (runCli ({ "params", "--json" }), "safety"), 0.0);

    for (const char* text : { "clean", "CLEAN", "1" })
        EXPECT_EQ (shownValue (runCli ({ "params", "--json", "--set", juce::String ("engine=") + text }), "engine"), 1.0) << text;

    // What it saves with the clean engine comes back clean, and can be switched back.
    ASSERT_EQ (runCli ({ "formula", "save", "-o", formula, "--set", "engine=clean", "--set", "safety=on" }).code, 0);
    EXPECT_EQ (shownValue (runCli ({ "params", "--json", "--formula", formula }), "engine"), 1.0);
    EXPECT_EQ (shownValue (runCli ({ "params", "--json", "--formula", formula }), "safety"), 1.0);
    EXPECT_EQ (shownValue (runCli ({ "params", "--json", "--formula", formula, "--set", "engine=designed" }), "engine"), 0.0);

    for (const char* bad : { "engine=2", "engine=fast", "engine=-1" })
    {
        const auto refused = runCli ({ "params", "--set", bad });
        EXPECT_EQ (refused.code, 2) << bad;
        EXPECT_NE (refused.err.find (bad), std::string::npos) << refused.err;
    }
}
