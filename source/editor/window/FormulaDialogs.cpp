/*
 * Runs the formula dialogs in two halves: an opening step that returns at once, and a completion
 * step called later with the chosen file. The window owns the chooser while the dialog is up, and
 * the callbacks hold the window weakly because it may close first. A save goes through a possible
 * replace question before the processor writes; a load goes straight to the processor. Either way
 * the outcome is flashed on the status line.
 */
#include "editor/window/FormulaDialogs.h"
#include "editor/widgets/TypedPathReturn.h"

#include "persistence/DialogFolders.h"

#include "editor/window/OrrinthContent.h"
#include "persistence/FormulaFlow.h"
#include "plugin/PluginProcessor.h"

namespace formuladialogs
{
namespace
{
using Completion = void (*) (juce::Component::SafePointer<OrrinthContent>, const juce::File&);

void launch (OrrinthContent& content, const juce::String& title, const juce::File& start, int flags, Completion done)
{
    // The chooser must outlive this call, so the window keeps it; holding a new one destroys the
    // one before.
    auto& chooser = content.holdFormulaChooser (std::make_unique<juce::FileChooser> (title, start, formula::filePattern));
    chooser.launchAsync (flags, [window = juce::Component::SafePointer<OrrinthContent> (&content), done] (const juce::FileChooser& fc)
                         {
                             // Chosen or cancelled, what the dialog covered is drawn again at once.
                             if (window != nullptr)
                                 window->getTopLevelComponent()->repaint();
                             // Called even when the window is gone or the dialog was cancelled (an
                             // empty file), so each completion step has to test for both.
                             done (window, fc.getResult());
                         });
    // After the launch, since it looks for dialogs already on screen.
    typedpath::acceptOnFirstReturn();
}
} // namespace

// Both open where the last formula was loaded or saved, else in the formulas' own folder; a
// save offers the recipe's own name.
void openSaveDialog (OrrinthContent& content)
{
    const auto folder = dialogfolders::startFolder (dialogfolders::Kind::formulas, formula::defaultFolder());
    folder.createDirectory(); // a failure shows up as a failed write later
    launch (content, formula::saveTitle, formula::suggestedFile (folder, content.getProcessor().lastFormulaName()),
            juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectFiles
                | juce::FileBrowserComponent::warnAboutOverwriting,
            saveChosen);
}

void openLoadDialog (OrrinthContent& content)
{
    launch (content, formula::openTitle, dialogfolders::startFolder (dialogfolders::Kind::formulas, formula::defaultFolder()),
            juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles, loadChosen);
}

void saveChosen (juce::Component::SafePointer<OrrinthContent> window, const juce::File& chosen)
{
    if (window == nullptr || chosen == juce::File())
        return;
    dialogfolders::remember (dialogfolders::Kind::formulas, chosen);

    // The file written can differ from the one chosen, and the dialog's overwrite warning
    // concerned only the chosen one.
    const auto target = formula::targetFor (chosen);
    // Captures by value, because the question may be answered after this function has returned. It
    // uses the window unchecked, so each caller tests it first.
    const auto write = [window, chosen, target]
    {
        const auto saved = window->getProcessor().saveFormula (target);
        window->flash (saved ? formula::sealedMessage (chosen) : formula::writeFailedMessage());
    };
    if (! ReplaceQuestion::isNeeded (chosen, target))
    {
        write();
        return;
    }

    window->getReplaceQuestion().ask (*window, target, [window, target, write] (bool replace)
    {
        if (window == nullptr)
            return;
        if (replace)
            write();
        else
            window->flash (ReplaceQuestion::keptMessage (target));
    });
}

void loadChosen (juce::Component::SafePointer<OrrinthContent> window, const juce::File& chosen)
{
    // A cancelled dialog, a folder and a file that has since vanished all stop here.
    if (window == nullptr || ! chosen.existsAsFile())
        return;
    // Before the load, so even a rejected file moves the folder the next dialog starts in.
    dialogfolders::remember (dialogfolders::Kind::formulas, chosen);
    loadAndReport (*window, chosen);
}

void loadAndReport (OrrinthContent& window, const juce::File& file)
{
    auto& processor = window.getProcessor();
    if (! processor.loadFormula (file))
        window.flash (formula::rejectedMessage());
    else
        window.flash (formula::loadedMessage (file, processor.slots().countMissingSlots() + processor.slots().alternates().countMissing()));
}
} // namespace formuladialogs
