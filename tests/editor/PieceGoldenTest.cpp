/*
 * Runs one parameterised test over a table of PieceCase rows, each producing one picture. A row's
 * recipe changes only the processor, while its pose goes to the showcase that creates the
 * component, so sound state and animation state stay separate. The test applies the recipe before
 * creating the component, then snapshots it and hands the image to the golden check under the
 * row's file name. A new picture needs only a new row, plus a recipe if no existing one leaves the
 * processor in the right state.
 */
#include "GoldenCheck.h"
#include "SlotTestSupport.h"
#include "TestAudio.h"
#include "editor/showcase/Snapshot.h"
#include "editor/showcase/ShowcaseCatalogue.h"

#include <gtest/gtest.h>

#include <functional>

// The slot strip and the cauldron in the states a user meets, through the same showcase the
// command line paints, compared with committed references. Samples are written fresh by the
// real encoders, and animations are posed at fixed times, so every picture repeats exactly.

namespace
{
// The kitchen the recipes draw from: three ingredients of different pitch and length.
struct Pantry
{
    // Members initialise in declaration order, so the folder must stay first: the three writeKick
    // calls below already write into it.
    testaudio::TempFolder tmp;
    juce::File deep = slottest::writeKick (tmp.file ("deep-808.wav"), 0.45, 44100.0, 1, 55.0);
    juce::File body = slottest::writeKick (tmp.file ("round body.flac"), 0.25, 48000.0, 2, 110.0);
    juce::File click = slottest::writeKick (tmp.file ("click.aiff"), 0.06, 44100.0, 1, 1500.0);
};

// Recipes return void because gtest's ASSERT macros compile only in functions that do.
void brewOfThree (OrrinthProcessor& p, const Pantry& pantry)
{
    ASSERT_TRUE (p.slots().loadSample (0, pantry.deep));
    ASSERT_TRUE (p.slots().loadSample (1, pantry.body));
    ASSERT_TRUE (p.slots().loadSample (2, pantry.click));
    // Ids end in the slot index counted from 0, as in loadSample: these two touch the body in slot
    // 1 and the click in slot 2.
    p.setParamValue ("off1", 20.0f);
    p.setParamValue ("mix2", 0.6f);
}

struct PieceCase
{
    const char* file;
    const char* showcase;
    float scale;
    std::function<void (OrrinthProcessor&, const Pantry&)> recipe;
    ShowcaseOptions pose;
};

// gtest finds this by argument-dependent lookup, so it must stay in PieceCase's namespace;
// failures then name the picture instead of dumping the struct's bytes.
void PrintTo (const PieceCase& c, std::ostream* os) { *os << c.file; }

ShowcaseOptions shaping() { ShowcaseOptions o; o.face = strip::Face::shaping; return o; }
ShowcaseOptions draggedOver() { ShowcaseOptions o; o.dragOver = true; return o; }
ShowcaseOptions at (float time, float pulse = 0.0f, std::vector<ShowcaseOptions::PourPose> pours = {})
{
    ShowcaseOptions o;
    o.time = time;
    o.pulse = pulse;
    o.pours = std::move (pours);
    return o;
}

const auto empty = [] (OrrinthProcessor&, const Pantry&) {};
const auto loaded = [] (OrrinthProcessor& p, const Pantry& pantry)
{
    ASSERT_TRUE (p.slots().loadSample (0, pantry.deep));
    p.setLocked ("tune", 0, true);
    p.setLocked ("strt", 0, true);
};
// Soft to middling notes only, fading at both edges: VEL lit and the range beside the subtitle.
const auto partOfTheScale = [] (OrrinthProcessor& p, const Pantry& pantry)
{
    ASSERT_TRUE (p.slots().loadSample (0, pantry.deep));
    p.setParamValue ("vlo0", 30.0f);
    p.setParamValue ("vhi0", 100.0f);
    p.setParamValue ("vfade0", 12.0f);
};
// Needs no pantry file, since the slot is only marked with a path. The drag-over row uses it too,
// so that picture shows a drag above a missing sample.
const auto missing = [] (OrrinthProcessor& p, const Pantry&) { p.slots().markSlotMissing (0, "/nowhere/kicks/deep-808.wav"); };

class PieceGolden : public testing::TestWithParam<PieceCase> {};
} // namespace

TEST_P (PieceGolden, MatchesItsReference)
{
    const auto& c = GetParam();
    const auto* showcase = findShowcase (c.showcase);
    // A misspelt showcase name in the table stops here, before the pointer is used.
    ASSERT_NE (showcase, nullptr);

    // Declared before the processor so that it is destroyed after it.
    Pantry pantry;
    OrrinthProcessor proc;
    c.recipe (proc, pantry);
    auto piece = showcase->create (proc, c.pose);
    piece->setSize (showcase->defaultWidth, showcase->defaultHeight);
    golden::expectMatchesReference (snapshot (*piece, c.scale), c.file);
}

INSTANTIATE_TEST_SUITE_P (
    StripAndCauldron, PieceGolden,
    testing::Values (PieceCase { "strip-empty@1x.png", "strip", 1.0f, empty, {} },
                     PieceCase { "strip-loaded@1x.png", "strip", 1.0f, loaded, {} },
                     PieceCase { "strip-loaded-shaping@1x.png", "strip", 1.0f, loaded, shaping() },
                     PieceCase { "strip-velocity-part@1x.png", "strip", 1.0f, partOfTheScale, {} },
                     PieceCase { "strip-missing@1x.png", "strip", 1.0f, missing, {} },
                     PieceCase { "strip-drag-over@1x.png", "strip", 1.0f, missing, draggedOver() },
                     PieceCase { "cauldron-empty@1x.png", "cauldron", 1.0f, empty, at (1.0f) },
                     PieceCase { "cauldron-brewing@1x.png", "cauldron", 1.0f, brewOfThree, at (2.5f, 0.4f) },
                     PieceCase { "cauldron-pouring@2x.png", "cauldron", 2.0f, brewOfThree,
                                 at (3.2f, 0.0f, { { 0, 0, 0.75f }, { 1, 1, 0.9f }, { 2, 2, 0.7f }, { 3, 3, 1.0f } }) }),
    [] (const auto& param)
    {
        return juce::String (param.param.file).upToFirstOccurrenceOf (".", false, false)
            .replace ("@", "_").replace ("-", "_").toStdString();
    });
