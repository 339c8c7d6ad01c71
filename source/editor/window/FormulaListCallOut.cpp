/*
 * Builds the formula list panel afresh at each opening, wires its callbacks to the processor and
 * the dialogs, and shows it in a modal call-out box. The panel and the box are owned here and
 * replaced together, while the preview renderer lives on between openings. Dismissing the box
 * hides it; both objects stay until the next open or close.
 */
#include "editor/window/FormulaListCallOut.h"

#include "editor/window/FormulaDialogs.h"
#include "editor/window/OrrinthContent.h"
#include "persistence/DialogFolders.h"
#include "persistence/FormulaFlow.h"
#include "plugin/PluginProcessor.h"

FormulaListCallOut::FormulaListCallOut (OrrinthContent& w) : window (w) {}

FormulaListCallOut::~FormulaListCallOut() { close(); }

void FormulaListCallOut::open (juce::Rectangle<int> anchor)
{
    close();
    // The user's list is the folder saves go to, as SAVE FORMULA would open it.
    const auto userFolder = dialogfolders::startFolder (dialogfolders::Kind::formulas, formula::defaultFolder());
    content = std::make_unique<FormulaListPanel> (library::list (library::factoryFolder()), library::list (userFolder));

    content->onPreview = [this] (const juce::File& file)
    {
        auto& processor = window.getProcessor();
        // The rate can still be 0 before the processor is prepared, and a preview needs a real
        // one.
        const auto rate = processor.getSampleRate() > 0.0 ? processor.getSampleRate() : 44100.0;
        if (auto kick = previews.render (file, rate))
        {
            processor.kickPlayer().play (std::move (kick));
            if (const auto unheard = processor.unheardReason(); unheard.isNotEmpty())
                window.flash (unheard);
        }
        else
            window.flash ("(!) " + file.getFileNameWithoutExtension() + " makes no sound to preview");
    };
    content->onLoad = [this] (const juce::File& file)
    {
        // Stops a preview still sounding before the recipe changes.
        window.getProcessor().kickPlayer().stop();
        formuladialogs::loadAndReport (window, file);
        // Dismissal is posted as a message, so the panel survives this handler; calling close()
        // here would destroy it while its own callback runs.
        if (box != nullptr)
            box->dismiss();
    };
    content->onOtherFile = [this]
    {
        if (box != nullptr)
            box->dismiss();
        formuladialogs::openLoadDialog (window);
    };

    box = std::make_unique<juce::CallOutBox> (*content, anchor, &window);
    box->setVisible (true);
    box->enterModalState (true);
    // After the modal state, which takes the focus for the box itself.
    content->getList().grabKeyboardFocus();
}

void FormulaListCallOut::close()
{
    // The box refers to the panel, so it goes first.
    box.reset();
    content.reset();
}

FormulaListPanel* FormulaListCallOut::panel() const
{
    // A dismissed box still exists but is hidden, and counts as closed.
    return box != nullptr && box->isVisible() ? content.get() : nullptr;
}
