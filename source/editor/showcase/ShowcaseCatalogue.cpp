/*
 * Builds components posed for still pictures and finds them by name. Each catalogue entry pairs a
 * name and default size with a function that turns a processor and the options into a component
 * the caller owns. The strip and the cauldron are wrapped in a ShowcaseStage, while the editor and
 * the two sheets are returned as they are. Fixed seeds replace chance in the cauldron and the
 * smoke.
 */
#include "editor/showcase/ShowcaseCatalogue.h"

#include "editor/cauldron/CauldronComponent.h"
#include "editor/showcase/ShowcaseStage.h"
#include "editor/showcase/ThemeSheet.h"
#include "editor/showcase/WidgetSheet.h"
#include "editor/strip/SlotComponent.h"
#include "editor/window/OrrinthEditor.h"
#include "params/SlotTable.h"

namespace
{
std::unique_ptr<juce::Component> makeStrip (OrrinthProcessor& proc, const ShowcaseOptions& o)
{
    // An out-of-range slot is pulled to the nearest valid one, so the table lookup below stays in
    // bounds.
    const auto slot = juce::jlimit (0, numSlots - 1, o.slot);
    const auto& row = slotSpecs[(size_t) slot];
    auto strip = std::make_unique<SlotComponent> (proc, slot, row.name, row.subtitle, juce::Colour (row.colour));
    strip->showFace (o.face);
    if (o.dragOver)
        strip->fileDragEnter ({ "ingredient.wav" }, 0, 0);
    // The stage takes ownership of the strip, so posing has to be finished before the move.
    return std::make_unique<ShowcaseStage> (std::move (strip));
}

std::unique_ptr<juce::Component> makeCauldron (OrrinthProcessor& proc, const ShowcaseOptions& o)
{
    auto cauldron = std::make_unique<CauldronComponent> (proc, pictureSeed);
    // The clock and levels are set directly from the options, so the pose does not depend on time
    // passing.
    cauldron->setAnimationState (o.time, o.pulse, o.stir);
    for (const auto& p : o.pours)
        cauldron->addPour ({ p.age, p.kind, juce::Colour (slotSpecs[(size_t) juce::jlimit (0, 9, p.slot)].colour) });
    return std::make_unique<ShowcaseStage> (std::move (cauldron));
}

std::unique_ptr<juce::Component> makeEditor (OrrinthProcessor& proc, const ShowcaseOptions& o)
{
    auto editor = std::make_unique<OrrinthEditor> (proc);
    auto& content = editor->getContent();
    // The editor makes its own cauldron, so the seed is applied afterwards instead of through a
    // constructor as in makeCauldron.
    content.getCauldronPage().getCauldron().reseed (pictureSeed);
    content.timerCallback(); // the status line as after the first tick: the phase report
    content.showResult (o.resultPage);
    if (o.browseSlot >= 0)
    {
        content.openBrowser (o.browseSlot);
        auto& browser = content.getBrowser();
        browser.showFolder (o.browseFolder);
        // The picture shows every row's facts: the background analysis is waited for.
        for (int tries = 0; tries < 2000 && browser.isTimerRunningForPicture(); ++tries)
        {
            // Sleeping holds up this thread, so the results are collected by hand here. 2000 tries
            // of 5 ms give up after roughly ten seconds, and the picture is then made with what
            // has arrived.
            juce::Thread::sleep (5);
            browser.collectAnalysis();
        }
    }
    if (o.playPanel)
        content.openPlayPanel();
    if (o.flash.isNotEmpty())
        content.flash (o.flash);
    // Zero is a real pose, the smoke's first moment, which is why a negative value stands for
    // none.
    if (o.smoke >= 0.0f)
    {
        juce::Random rng (pictureSeed);
        content.getSmoke().begin ({}, rng);
        content.getSmoke().setProgress (o.smoke);
    }
    return editor;
}
} // namespace

// The list is built on the first call and lives until the program ends, so the pointers
// findShowcase returns stay valid.
const std::vector<Showcase>& showcaseCatalogue()
{
    // The strip and the cauldron come at their size in the editor window: a shelf of three
    // strips, and the cauldron band above the tool row.
    static const std::vector<Showcase> catalogue {
        { "theme", "palette, fonts, wobbly paths, panel frame, drips and ripple", 960, 760,
          [] (OrrinthProcessor&, const ShowcaseOptions&) { return std::make_unique<ThemeSheet>(); } },
        { "widgets", "buttons, toggles, knobs, combo box, labels, tooltip, scroll bars, resizer", 760, 440,
          [] (OrrinthProcessor&, const ShowcaseOptions&) { return std::make_unique<WidgetSheet>(); } },
        { "strip", "one slot strip: header, waveform box, knobs and locks of one face", 254, 436, makeStrip },
        { "cauldron", "the cauldron view: brew, waveforms, bubbles, steam, sparks, orb and pours", 788, 178, makeCauldron },
        { "editor", "the whole editor window: header, a page, status line and buttons, smoke", 820, 780, makeEditor },
    };
    return catalogue;
}

// The match is exact, including case.
const Showcase* findShowcase (const juce::String& name)
{
    for (const auto& s : showcaseCatalogue())
        if (name == s.name)
            return &s;
    return nullptr;
}
