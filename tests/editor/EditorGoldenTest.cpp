#include "GoldenCheck.h"
#include "persistence/Folders.h"
#include "SlotTestSupport.h"
#include "TestAudio.h"
#include "editor/showcase/ShowcaseCatalogue.h"
#include "editor/showcase/Snapshot.h"
#include "plugin/PluginProcessor.h"

#include <gtest/gtest.h>

// The whole editor window in the states a user meets, painted through the same showcase the
// command line uses and compared with committed references: the cauldron page with three and
// with six slots, the result page after a cook, a flash, and the smoke at the page change.

namespace
{
// Six kicks of different pitch and length, written fresh by the real encoder.
void fillSlots (OrrinthProcessor& p, const testaudio::TempFolder& tmp, int count)
{
    p.setActiveSlots (count);
    for (int slot = 0; slot < count; ++slot)
        ASSERT_TRUE (p.slots().loadSample (slot, slottest::writeKick (tmp.file ("layer " + juce::String (slot) + ".wav"),
                                                              0.1 + 0.08 * slot, 44100.0, 1, 45.0 * (slot + 1))));
}

struct EditorCase
{
    const char* file;
    int slots;
    ShowcaseOptions pose;
    int width, height; // the host window's size
    float scale;       // image pixels per window pixel
};

void PrintTo (const EditorCase& c, std::ostream* os) { *os << c.file; }

ShowcaseOptions pose (bool result, const char* flash = "", float smoke = -1.0f)
{
    ShowcaseOptions o;
    o.resultPage = result;
    o.flash = flash;
    o.smoke = smoke;
    return o;
}

class EditorGolden : public testing::TestWithParam<EditorCase> {};
} // namespace

TEST_P (EditorGolden, WindowMatchesItsReference)
{
    const auto& c = GetParam();
    testaudio::TempFolder tmp;
    OrrinthProcessor p;
    fillSlots (p, tmp, c.slots);
    if (c.pose.resultPage)
    {
        ASSERT_TRUE (p.cook());
        // The file name carries the time of the cook; the picture shows a fixed one.
        p.cooked().present (p.cooked().elixirName(),
                            persistence::elixirFolder().getChildFile ("elixir-20260101-120000-ab12.wav").getFullPathName(),
                            p.cooked().elixirPeaks());
    }
    const auto* editor = findShowcase ("editor");
    ASSERT_NE (editor, nullptr);
    auto window = editor->create (p, c.pose);
    window->setSize (c.width, c.height);
    golden::expectMatchesReference (snapshot (*window, c.scale), c.file);
}

INSTANTIATE_TEST_SUITE_P (
    Window, EditorGolden,
    testing::Values (EditorCase { "editor-cauldron-3@1x.png", 3, pose (false), 820, 780, 1.0f },
                     EditorCase { "editor-cauldron-6@1x.png", 6, pose (false), 820, 780, 1.0f },
                     EditorCase { "editor-result@1x.png", 3, pose (true), 820, 780, 1.0f },
                     EditorCase { "editor-flash@0.8x.png", 3, pose (false, "(!) the cauldron is empty; add ingredients first"), 656, 624, 1.0f },
                     EditorCase { "editor-smoke-mid@2x.png", 3, pose (true, "", 0.45f), 820, 780, 2.0f }),
    [] (const auto& param) { return juce::String (param.param.file).upToFirstOccurrenceOf ("@", false, false)
                                 .replace ("-", "_").toStdString(); });
