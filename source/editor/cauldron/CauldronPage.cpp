#include "editor/cauldron/CauldronPage.h"

#include "editor/theme/Theme.h"
#include "params/NoteNames.h"
#include "plugin/PluginProcessor.h"

#include <utility>

namespace
{
constexpr int shelfGap = 12;       // between strips, and the room left under them for the scroll bar
constexpr int scrollingStripWidth = 247;
constexpr int scrollBarThickness = 10;

} // namespace

CauldronPage::CauldronPage (OrrinthProcessor& p)
    : processor (p), cauldron (p)
{
    addAndMakeVisible (cauldron);

    // Item id k stands for pitch class k - 1. The key is the recipe's; the box shows it (C
    // while none is chosen) and a pick is kept with the recipe as an undo step.
    for (int i = 0; i < 12; ++i)
        keyBox.addItem ("Key: " + notenames::pitchClassName (i), i + 1);
    showKey();
    keyBox.onChange = [this] { processor.chooseKey (keyBox.getSelectedId() - 1); };
    theme::styleChoiceBox (keyBox);
    addAndMakeVisible (keyBox);

    for (auto* button : std::initializer_list<juce::TextButton*> { &matchTuneButton, &autoAlignButton, &fixPhaseButton,
                                                                   &carveButton, &transmuteButton, &browseButton, &addSlotButton,
                                                                   &removeSlotButton })
    {
        theme::styleToolButton (*button);
        addAndMakeVisible (*button);
    }
    transmuteButton.setColour (juce::TextButton::textColourOffId, theme::gold);

    // One line each: what the tool does, and that locked settings are kept.
    const struct { juce::Component& control; const char* title; const char* tip; } names[] {
        { keyBox, "key", "The key MATCH TUNE tunes to" },
        { matchTuneButton, nullptr, "Tunes every pitched layer to the nearest octave of the key's root; locked settings stay" },
        { autoAlignButton, nullptr, "Lines up every layer's onset with the reference layer's; locked settings stay" },
        { fixPhaseButton, nullptr, "Shifts and flips the layers with low end for the strongest combined low end and lines the others up by their onsets; locked settings stay" },
        { carveButton, nullptr, "Gives each layer its own band with its high- and low-pass filters; locked settings stay" },
        { transmuteButton, nullptr, "Rolls new random settings for every loaded layer; locked settings stay" },
        { browseButton, "browse samples", "Browses samples for the layer last loaded or browsed, hearing each in the stack" },
        { addSlotButton, "add a layer", "Adds a layer to the shelf" },
        { removeSlotButton, "remove the last layer", "Removes the last layer from the shelf" },
    };
    for (const auto& n : names)
    {
        if (n.title != nullptr)
            n.control.setTitle (n.title);
        if (auto* tipped = dynamic_cast<juce::SettableTooltipClient*> (&n.control))
            tipped->setTooltip (n.tip);
    }

    // The tools only change parameters; their broadcast brings the strips up to date. A tool
    // that changed nothing says why.
    const auto runTool = [this] (tools::Tool tool, std::function<void()> run)
    {
        return [this, tool, run]
        {
            const auto before = processor.history().newestStep();
            run();
            if (processor.history().newestStep() == before && onMessage != nullptr)
                onMessage (processor.toolIdleReason (tool));
        };
    };
    matchTuneButton.onClick = runTool (tools::Tool::matchTune, [this] { processor.matchTuneToRoot (keyBox.getSelectedId() - 1); });
    autoAlignButton.onClick = runTool (tools::Tool::autoAlign, [this] { processor.autoAlign(); });
    fixPhaseButton.onClick = runTool (tools::Tool::fixPhase, [this] { processor.fixPhase(); });
    carveButton.onClick = runTool (tools::Tool::carve, [this] { processor.carve(); });
    transmuteButton.onClick = runTool (tools::Tool::transmute, [this]
    {
        processor.transmute();
        cauldron.stir(); // the swirl answers the press, whether or not anything moved
    });
    browseButton.onClick = [this]
    {
        if (onBrowse != nullptr)
            onBrowse (juce::jmin (lastUsedSlot, processor.getActiveSlots() - 1));
    };
    addSlotButton.onClick = [this]
    {
        revealAdded = true; // the strip comes with the change broadcast
        processor.setActiveSlots (processor.getActiveSlots() + 1);
    };
    removeSlotButton.onClick = [this] { processor.setActiveSlots (processor.getActiveSlots() - 1); };

    shelfViewport.setViewedComponent (&shelf, false);
    shelfViewport.setScrollBarsShown (false, true, false, false);
    shelfViewport.setScrollBarThickness (scrollBarThickness);
    addAndMakeVisible (shelfViewport);

    syncSlots();
}

// Members go in reverse order: strips, then the shelf they sit on, the viewport, the cauldron.
CauldronPage::~CauldronPage() = default;

std::optional<int> CauldronPage::chosenRoot() const
{
    return processor.chosenKey();
}

void CauldronPage::showKey()
{
    keyBox.setSelectedId (processor.chosenKey().value_or (0) + 1, juce::dontSendNotification);
}

void CauldronPage::syncSlots()
{
    showKey();
    const auto n = processor.getActiveSlots();

    while (strips.size() < n)
    {
        const auto slot = strips.size();
        const auto& row = slotSpecs[(size_t) slot];
        auto* strip = strips.add (new SlotComponent (processor, slot, row.name, row.subtitle, juce::Colour (row.colour)));
        strip->onPoured = [this] (int pouredSlot)
        {
            lastUsedSlot = pouredSlot;
            ingredientPoured (pouredSlot);
        };
        strip->onMessage = [this] (const juce::String& text)
        {
            if (onMessage != nullptr)
                onMessage (text);
        };
        strip->onBrowse = [this] (int browsed)
        {
            lastUsedSlot = browsed;
            if (onBrowse != nullptr)
                onBrowse (browsed);
        };
        // Every strip's SOLO and dimming follow the one set.
        strip->onSolo = [this]
        {
            for (auto* each : strips)
            {
                each->refreshSolo();
                each->repaint();
            }
            if (onMessage != nullptr)
            {
                const auto solo = processor.engine().layerSolo().status (processor.getActiveSlots());
                onMessage (solo.isNotEmpty() ? solo : juce::String ("SOLO off: every layer plays"));
            }
        };
        strip->onGenerate = [this] (int chosen)
        {
            lastUsedSlot = chosen;
            if (onGenerate != nullptr)
                onGenerate (chosen);
        };
        shelf.addAndMakeVisible (strip);
    }

    while (strips.size() > n)
        strips.removeLast();

    addSlotButton.setEnabled (n < numSlots);
    removeSlotButton.setEnabled (n > minActiveSlots);

    layoutShelf();
    if (std::exchange (revealAdded, false) && ! strips.isEmpty())
    {
        // The shelf scrolls just far enough to show the whole of the strip "+" added.
        const auto added = strips.getLast()->getBounds();
        const auto view = shelfViewport.getViewArea();
        if (! view.contains (added))
            shelfViewport.setViewPosition (juce::jlimit (added.getRight() - view.getWidth(), added.getX(), view.getX()), 0);
    }
}

void CauldronPage::layoutShelf()
{
    const auto count = strips.size();
    const auto viewWidth = shelfViewport.getWidth();
    const auto viewHeight = shelfViewport.getHeight();

    // Up to three strips share the visible width; more keep a fixed width and scroll.
    const auto stripWidth = count <= 3 ? (viewWidth - shelfGap * (count - 1)) / juce::jmax (count, 1)
                                       : scrollingStripWidth;
    const auto totalWidth = count > 0 ? (stripWidth + shelfGap) * count - shelfGap : 0;
    const auto scrolls = totalWidth > viewWidth;
    const auto stripHeight = juce::jmax (1, scrolls ? viewHeight - shelfGap : viewHeight);

    shelf.setSize (scrolls ? totalWidth : viewWidth, stripHeight);
    for (int k = 0; k < count; ++k)
        strips[k]->setBounds (k * (stripWidth + shelfGap), 0, stripWidth, stripHeight);
}

void CauldronPage::refreshSlots()
{
    for (auto* strip : strips)
    {
        strip->refreshLocks();
        strip->refreshTakes();
        strip->repaint();
    }
}

void CauldronPage::ingredientPoured (int slot)
{
    if (slot >= 0 && slot < strips.size())
        cauldron.pour (juce::Colour (slotSpecs[(size_t) slot].colour));
}

void CauldronPage::resized()
{
    auto area = getLocalBounds();
    const auto h = area.getHeight();

    // The shelf keeps 480 pixels; the cauldron gets the rest, or a sliver on a small page.
    cauldron.setBounds (area.removeFromTop (juce::jmin (h, juce::jmax (h, 570) - 480)));
    area.removeFromTop (6);

    auto row = area.removeFromTop (30);
    const auto place = [&row] (juce::Component& c, int width, int gapAfter)
    {
        c.setBounds (row.removeFromLeft (width));
        row.removeFromLeft (gapAfter);
    };
    place (keyBox, 96, 6);
    place (matchTuneButton, 100, 12);
    place (autoAlignButton, 100, 12);
    place (fixPhaseButton, 90, 12);
    place (carveButton, 70, 12);
    place (transmuteButton, 104, 12);
    place (browseButton, 80, 0);
    removeSlotButton.setBounds (row.removeFromRight (30));
    row.removeFromRight (6);
    addSlotButton.setBounds (row.removeFromRight (30));

    area.removeFromTop (8);
    shelfViewport.setBounds (area);
    layoutShelf();
}
