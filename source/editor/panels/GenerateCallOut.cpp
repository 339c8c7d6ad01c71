/*
 * Holds one trial of a generated layer at a time. open() ends the previous trial, builds the panel
 * on the slot's settings and shows it in a modal box; the panel's callbacks then drive the
 * processor. The settled flag is shared by GENERATE, the box's modal callback and close(), so
 * whichever comes first ends the trial and the others find it done.
 */
#include "editor/panels/GenerateCallOut.h"

#include "params/SlotTable.h"
#include "plugin/PluginProcessor.h"

GenerateCallOut::GenerateCallOut (OrrinthProcessor& p, Flash f) : processor (p), flash (std::move (f)) {}

GenerateCallOut::~GenerateCallOut() { close(); }

void GenerateCallOut::open (int forSlot, juce::Component& parent, juce::Rectangle<int> anchor)
{
    close();
    slot = forSlot;
    // Cleared only after close(), whose settle() would otherwise call endCandidate() for a trial
    // that had not begun.
    settled = false;
    const auto name = juce::String (slotSpecs[(size_t) juce::jlimit (0, numSlots - 1, slot)].name);
    content = std::make_unique<GeneratePanel> (name, processor.generatorOf (slot).value_or (generate::Settings::defaults (lastKind)));
    content->onPreview = [this] (const generate::Settings& s)
    {
        lastKind = s.kind;
        if (processor.previewGenerated (slot, s))
        {
            processor.engine().requestAudition (-1, slot);
            if (const auto unheard = processor.unheardReason(); unheard.isNotEmpty())
                flash (unheard);
        }
    };
    content->onGenerate = [this] (const generate::Settings& s)
    {
        lastKind = s.kind;
        const auto generated = processor.generateLayer (slot, s);
        // Set before the box is dismissed, so the modal callback that follows finds the trial over
        // and does not call endCandidate().
        settled = true;
        flash (generated ? "generated " + s.layerName() + " into " + slotSpecs[(size_t) slot].name
                         : juce::String ("(!) could not generate the layer"));
        if (box != nullptr)
            box->dismiss();
    };

    box = std::make_unique<juce::CallOutBox> (*content, anchor, &parent);
    box->setVisible (true);
    // The callback may come after this object is gone; the panel's pointer says whether it is.
    box->enterModalState (true, juce::ModalCallbackFunction::create (
                                    [this, alive = juce::Component::SafePointer<GeneratePanel> (content.get())] (int)
                                    {
                                        if (alive != nullptr)
                                            settle();
                                    }));
}

// Whatever ends the panel without GENERATE puts the slot back, once.
void GenerateCallOut::settle()
{
    if (! std::exchange (settled, true))
        processor.endCandidate();
}

void GenerateCallOut::close()
{
    settle();
    // The box goes first because it refers to the panel it shows.
    box.reset();
    content.reset();
}

GeneratePanel* GenerateCallOut::panel() const
{
    // A dismissed box is hidden but still owned until close(), so visibility decides whether the
    // panel counts as open.
    return box != nullptr && box->isVisible() ? content.get() : nullptr;
}
