/*
 * Shows the finished kick and hands its file out in two ways, by dragging the wave or by saving a
 * copy. Both first have the processor export the elixir and confirm that the file exists. A drag
 * then passes that file to the system, while a save runs through the dialog, a possible question
 * about replacing a file, and the copy. Failures and save results go to onMessage, when one is
 * set. The dialog and the question answer later, so their callbacks hold a safe pointer to the
 * page.
 */
#include "editor/ResultPage.h"
#include "editor/TypedPathReturn.h"
#include "persistence/Folders.h"
#include "persistence/DialogFolders.h"
#include "persistence/SafeCopy.h"

#include "editor/ThemePalette.h"
#include "plugin/PluginProcessor.h"

namespace
{
constexpr float dragThreshold = 8.0f; // pixels the mouse must travel before a press becomes a drag

juce::String writeFailedMessage()
{
    return "(!) could not write the kick to " + persistence::elixirFolder().getFullPathName();
}
} // namespace

ResultPage::ResultPage (OrrinthProcessor& p, std::function<void()> back)
    : processor (p), onBack (std::move (back))
{
    for (auto* button : { &backButton, &saveButton })
    {
        button->setColour (juce::TextButton::buttonColourId, theme::gold.withAlpha (0.12f));
        button->setColour (juce::TextButton::textColourOffId, theme::text);
        addAndMakeVisible (*button);
    }
    backButton.onClick = [this]
    {
        if (onBack != nullptr)
            onBack();
    };
    saveButton.onClick = [this] { saveWav(); };
    backButton.setTooltip ("Back to the cauldron; the elixir stays where it was written");
    saveButton.setTooltip ("Saves a copy of the elixir WAV where you choose");
    setTitle ("elixir");
    setDescription ("Drag the wave out to drop the elixir's file into the host");
}

// The hand appears only where a drag could start: over the wave box, with the elixir's file on
// disk.
juce::MouseCursor ResultPage::getMouseCursor()
{
    return waveArea.contains (getMouseXYRelative()) && elixirFile().existsAsFile() ? juce::MouseCursor::PointingHandCursor
                                                                                   : juce::MouseCursor::NormalCursor;
}

ResultPage::~ResultPage() = default;

void ResultPage::resized()
{
    auto inner = getLocalBounds().reduced (20);
    inner.removeFromTop (56); // the title strip, painted

    // Save keeps its width longest: the back button gives way first on a narrow page.
    auto row = inner.removeFromBottom (34);
    saveButton.setBounds (row.removeFromRight (120));
    // Takes what is left, up to 200: a page 400 wide has 360 inside the margins and 240 beside the
    // save button, so the full 200 fits; at 300 wide only 140 remain.
    backButton.setBounds (row.removeFromLeft (200));

    inner.removeFromBottom (10);
    // The remainder is also the hit area that the cursor and the drag test against.
    waveArea = inner;
}

//==============================================================================
// Drag-out: one external file drag per press, begun inside the wave box.
void ResultPage::mouseDown (const juce::MouseEvent&)
{
    dragStarted = false;
}

void ResultPage::mouseUp (const juce::MouseEvent&)
{
    dragStarted = false;
}

void ResultPage::mouseDrag (const juce::MouseEvent& e)
{
    // Where the press began decides, not where the mouse is now, so a fast move out of the box
    // still drags. Distance is measured in a straight line: 6 across and 4 down is about 7.2 and
    // waits, 6 and 6 is about 8.5 and starts.
    if (dragStarted || ! waveArea.contains (e.getMouseDownPosition())
        || e.position.getDistanceFrom (e.mouseDownPosition) < dragThreshold)
        return;

    if (! elixirFile().existsAsFile())
        return;

    // Set before the export, so a failed one is reported once per press and not again with every
    // further mouse move.
    dragStarted = true;
    const auto exported = processor.cooked().exportElixir();
    if (exported.isNotEmpty() && juce::File (exported).existsAsFile())
        startFileDrag (juce::File (exported));
    else if (onMessage != nullptr)
        onMessage (writeFailedMessage());
}

void ResultPage::startFileDrag (const juce::File& file)
{
    // The receiver gets a copy to keep; the elixir itself stays in its folder.
    juce::DragAndDropContainer::performExternalDragDropOfFiles ({ file.getFullPathName() }, false, this);
}

//==============================================================================
void ResultPage::saveWav()
{
    // The export gives back a path, empty on failure; the file is checked as well before a dialog
    // opens for it.
    const auto exported = processor.cooked().exportElixir();
    if (exported.isEmpty() || ! juce::File (exported).existsAsFile())
    {
        if (onMessage != nullptr)
            onMessage (writeFailedMessage());
        return;
    }
    launchSaveDialog (juce::File (exported));
}

void ResultPage::launchSaveDialog (const juce::File& elixir)
{
    const auto folder = dialogfolders::startFolder (dialogfolders::Kind::kicks,
                                                    juce::File::getSpecialLocation (juce::File::userMusicDirectory));
    const auto start = folder.getChildFile (elixir.getFileName());
    // The launch returns at once, so the chooser is held as a member to outlive this call.
    saveChooser = std::make_unique<juce::FileChooser> ("Save your kick", start, "*.wav");
    saveChooser->launchAsync (juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectFiles
                                  | juce::FileBrowserComponent::warnAboutOverwriting,
                              [safeThis = juce::Component::SafePointer<ResultPage> (this)] (const juce::FileChooser& fc)
                              {
                                  saveDialogReturned (safeThis, fc.getResult());
                              });
    typedpath::acceptOnFirstReturn();
}

void ResultPage::saveDialogReturned (juce::Component::SafePointer<ResultPage> page, const juce::File& chosen)
{
    // Closed meanwhile, or cancelled: nothing to report; but what the dialog covered is drawn
    // again at once, compositor or not.
    if (page != nullptr)
        page->getTopLevelComponent()->repaint();
    if (page == nullptr || chosen == juce::File())
        return;
    // Remembered before the copy is tried, so the choice of folder is kept even if the write
    // fails.
    dialogfolders::remember (dialogfolders::Kind::kicks, chosen);

    // The name can change here: "kick" and "kick.aif" both become "kick.wav". The dialog's own
    // overwrite warning was about the name as chosen, so the new name may need a question of its
    // own.
    const auto target = chosen.withFileExtension ("wav");
    if (! ReplaceQuestion::isNeeded (chosen, target) || target == page->elixirFile())
    {
        page->saveCopyTo (target);
        return;
    }

    // The page may be closed before the answer comes, so the callback tests the pointer again; the
    // target is captured by value for the same reason.
    page->replaceQuestion.ask (*page, target, [page, target] (bool replace)
    {
        if (page == nullptr)
            return;
        if (replace)
            page->saveCopyTo (target);
        else if (page->onMessage != nullptr)
            page->onMessage (ReplaceQuestion::keptMessage (target));
    });
}

// Ends every save that goes ahead, and reports success as well as failure. The source is looked up
// afresh here, as the file may have gone while the dialog was open.
void ResultPage::saveCopyTo (const juce::File& target)
{
    const auto elixir = elixirFile();
    // Choosing the elixir itself keeps it where it is, which counts only while it is there.
    const auto saved = elixir.existsAsFile() && persistence::copyReplacing (elixir, target);

    if (onMessage != nullptr)
        onMessage (saved ? "kick saved: " + target.getFileName()
                         : juce::String ("(!) could not save the kick there; try another folder"));
}

// An empty or relative path yields an empty File, which never exists on disk, so callers need only
// test existsAsFile. The check comes first because juce::File expects an absolute path.
juce::File ResultPage::elixirFile() const
{
    const auto& path = processor.cooked().elixirPath();
    return juce::File::isAbsolutePath (path) ? juce::File (path) : juce::File();
}
