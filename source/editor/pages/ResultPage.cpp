/*
 * Lets the user play, drag out, save and export a finished elixir. Drag and save work from the
 * elixir's file on disk, which is first written again if the remembered export options would now
 * make a different one. The layer export finishes within its call, while the instrument export is
 * a job that a timer polls until it is done. Both end in the same place, where a folder that
 * already exists leads to the replace question and, on a yes, back into the export with replacing
 * allowed. Outcomes are told through onMessage when it is set.
 */
#include "editor/pages/ResultPage.h"
#include "editor/widgets/TypedPathReturn.h"
#include "persistence/Folders.h"
#include "persistence/DialogFolders.h"
#include "persistence/ExportSettings.h"
#include "persistence/SafeCopy.h"

#include "editor/theme/ThemePalette.h"
#include "plugin/PluginProcessor.h"

namespace
{
constexpr float dragThreshold = 8.0f; // pixels the mouse must travel before a press becomes a drag

// Shared by drag, save and the folder exports, for when there is no elixir file to work from.
juce::String writeFailedMessage()
{
    return "(!) could not write the kick to " + persistence::elixirFolder().getFullPathName();
}
} // namespace

ResultPage::ResultPage (OrrinthProcessor& p, std::function<void()> back)
    : processor (p), onBack (std::move (back))
{
    for (auto* button : { &backButton, &saveButton, &formatButton, &layersButton, &instrumentButton, &cancelButton })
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
    formatButton.onClick = [this] { openExportPanel(); };
    layersButton.onClick = [this] { exportLayers(); };
    instrumentButton.onClick = [this] { exportInstrument(); };
    cancelButton.onClick = [this] { cancelExport(); };
    cancelButton.setVisible (false);
    backButton.setTooltip ("Back to the cauldron; the elixir stays where it was written");
    saveButton.setTooltip ("Saves a copy of the elixir where you choose");
    formatButton.setTooltip ("How the kick leaves: format, rate, channels, level, name, and the instrument's velocity steps");
    layersButton.setTooltip ("export layers: each audible layer alone, and the mix, into a folder named after the elixir; "
                             "together they add up to the mix");
    instrumentButton.setTooltip ("export instrument: the kick at every velocity step (and in CHROMATIC every note of the "
                                 "range) as WAV files, with an SFZ file any SFZ sampler plays");
    cancelButton.setTooltip ("Stops the instrument export; nothing of it is left behind");
    // The captions of the format and save buttons depend on the remembered options and the elixir,
    // so they are worked out here and again after each change.
    refreshExportControls();
    setTitle ("elixir");
    setDescription ("Click the wave to hear the elixir; drag it out to drop the elixir's file into the host");
}

juce::MouseCursor ResultPage::getMouseCursor()
{
    // The file is looked up on each call, so the hand goes away once the elixir has been moved or
    // deleted.
    return waveArea.contains (getMouseXYRelative()) && elixirFile().existsAsFile() ? juce::MouseCursor::PointingHandCursor
                                                                                   : juce::MouseCursor::NormalCursor;
}

ResultPage::~ResultPage()
{
    // A running export stops and takes its unfinished folder away before the page goes.
    stopTimer();
    instrumentJob.reset();
}

void ResultPage::resized()
{
    // Each removal shrinks what is left for the next, so the order of these steps is the layout:
    // title, bottom row, export row, and the wave last.
    auto inner = getLocalBounds().reduced (20);
    inner.removeFromTop (56); // the title strip, painted

    // Save keeps its width longest: the back button gives way first on a narrow page.
    auto row = inner.removeFromBottom (34);
    saveButton.setBounds (row.removeFromRight (120));
    backButton.setBounds (row.removeFromLeft (200));

    // The export row above it: how the kick leaves on the left, what else it can become on the right.
    inner.removeFromBottom (8);
    auto exports = inner.removeFromBottom (30);
    instrumentButton.setBounds (exports.removeFromRight (170));
    exports.removeFromRight (8);
    layersButton.setBounds (exports.removeFromRight (136));
    cancelButton.setBounds (layersButton.getBounds()); // in its place while the instrument is written
    exports.removeFromRight (8);
    // Takes what the buttons on the right leave, up to 300. A page 500 wide leaves 500 - 40 - 170
    // - 8 - 136 - 8 = 138.
    formatButton.setBounds (exports.removeFromLeft (juce::jmin (300, exports.getWidth())));

    inner.removeFromBottom (10);
    // The remainder is also the area that mouse presses and the hand cursor are tested against.
    waveArea = inner;
}

//==============================================================================
// Drag-out: one external file drag per press, begun inside the wave box.
void ResultPage::mouseDown (const juce::MouseEvent&)
{
    dragStarted = false;
}

// A press that never became a drag is a click: it plays the elixir.
void ResultPage::mouseUp (const juce::MouseEvent& e)
{
    // The distance is measured at release, so a drag that came back near its start would pass for
    // a click without dragStarted. The box is tested against where the press began, not where it
    // ended.
    const auto clicked = ! dragStarted && waveArea.contains (e.getMouseDownPosition()) && ! e.mods.isPopupMenu()
                         && e.getDistanceFromDragStart() < dragThreshold;
    dragStarted = false;
    if (clicked)
        playElixir();
}

void ResultPage::playElixir()
{
    // An engine that reports no rate yet would leave nothing to make the sound at, so 44100 stands
    // in.
    const auto rate = processor.engine().sampleRate() > 0.0 ? processor.engine().sampleRate() : 44100.0;
    // The sound comes from the cooked elixir at the engine's rate, with no look at the file on
    // disk. Null means there is nothing to play, and the user is told why.
    auto kick = sound.of (processor.cooked(), rate);
    if (kick == nullptr)
    {
        if (onMessage != nullptr)
            onMessage ("(!) nothing to play: this elixir keeps no recipe; COOK writes one that does");
        return;
    }
    // The kick is started even when there is a reason it can't be heard; that reason is then
    // shown.
    processor.kickPlayer().play (std::move (kick));
    if (const auto unheard = processor.unheardReason(); unheard.isNotEmpty() && onMessage != nullptr)
        onMessage (unheard);
}

void ResultPage::mouseDrag (const juce::MouseEvent& e)
{
    // Where the mouse is now doesn't matter, as long as the press began in the box. Movement below
    // 8 pixels is left for mouseUp() to treat as a click.
    if (dragStarted || ! waveArea.contains (e.getMouseDownPosition())
        || e.position.getDistanceFrom (e.mouseDownPosition) < dragThreshold)
        return;

    if (! elixirFile().existsAsFile())
        return;

    // Set before the file work, so further movement doesn't try again, and letting go after a
    // failed write isn't taken as a click.
    dragStarted = true;
    matchElixirToOptions();
    // Asked for after the match, so a rewritten elixir is the one that leaves. The file is checked
    // as well, since a path alone doesn't prove that it is there.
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
    matchElixirToOptions();
    const auto exported = processor.cooked().exportElixir();
    // With no file to copy, the user hears about it now and not after picking a place in the
    // dialog.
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
    // Held as a member because launchAsync() returns at once and the chooser must live until the
    // dialog answers.
    saveChooser = std::make_unique<juce::FileChooser> ("Save your kick", start, "*" + elixir.getFileExtension());
    saveChooser->launchAsync (juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectFiles
                                  | juce::FileBrowserComponent::warnAboutOverwriting,
                              [safeThis = juce::Component::SafePointer<ResultPage> (this)] (const juce::FileChooser& fc)
                              {
                                  saveDialogReturned (safeThis, fc.getResult());
                              });
    typedpath::acceptOnFirstReturn();
}

// The page comes in as a pointer that turns null when it is deleted, because the dialog can answer
// after the page has closed. It must be tested before each use that follows a wait.
void ResultPage::saveDialogReturned (juce::Component::SafePointer<ResultPage> page, const juce::File& chosen)
{
    // Closed meanwhile, or cancelled: nothing to report; but what the dialog covered is drawn
    // again at once, compositor or not.
    if (page != nullptr)
        page->getTopLevelComponent()->repaint();
    if (page == nullptr || chosen == juce::File())
        return;
    // Remembered as soon as a place is chosen, whether or not a file ends up saved there.
    dialogfolders::remember (dialogfolders::Kind::kicks, chosen);

    // The copy takes the elixir's own extension whatever was typed: "kick.aif" becomes "kick.wav"
    // while the elixir is a WAV.
    const auto target = chosen.withFileExtension (page->elixirFile().getFileExtension());
    // No question is needed when the dialog judged this very name, when the target is free, or
    // when the target is the elixir itself. With "kick.aif" typed and a "kick.wav" already there,
    // the question is asked.
    if (! ReplaceQuestion::isNeeded (chosen, target) || target == page->elixirFile())
    {
        page->saveCopyTo (target);
        return;
    }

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

void ResultPage::saveCopyTo (const juce::File& target)
{
    // Looked up at the moment of copying, since the elixir may have gone while the dialog or the
    // question stood open.
    const auto elixir = elixirFile();
    // Choosing the elixir itself keeps it where it is, which counts only while it is there.
    const auto saved = elixir.existsAsFile() && persistence::copyReplacing (elixir, target);

    if (onMessage != nullptr)
        onMessage (saved ? "kick saved: " + target.getFileName()
                         : juce::String ("(!) could not save the kick there; try another folder"));
}

juce::File ResultPage::elixirFile() const
{
    const auto& path = processor.cooked().elixirPath();
    // An empty or relative path gives an empty File, because juce::File expects an absolute one.
    // Callers can then test existsAsFile() or compare with File() without checking the path
    // themselves.
    return juce::File::isAbsolutePath (path) ? juce::File (path) : juce::File();
}

//==============================================================================
// Export options and the folder exports.
void ResultPage::refreshExportControls()
{
    const auto options = exportsettings::recall();
    const auto rate = processor.getSampleRate() > 0 ? processor.getSampleRate() : 44100.0;
    formatButton.setButtonText (options.describe (rate).toUpperCase() + " ...");
    // The caption follows the elixir's own extension, and the options' one when there is no elixir
    // path. The dot is dropped, so ".wav" reads SAVE WAV...
    const auto shown = elixirFile().getFileExtension();
    saveButton.setButtonText ("SAVE " + (shown.isNotEmpty() ? shown.substring (1) : options.extension().substring (1)).toUpperCase() + "...");
}

void ResultPage::openExportPanel()
{
    // The call-out refers to the panel without owning it, so it has to go before the panel is
    // replaced below.
    exportCallOut.reset();
    // The note mode and root the instrument will be made of: the elixir's own.
    const auto cooked = processor.cooked().recipe();
    // An elixir without a recipe can't say, so the processor's current layers answer instead.
    const auto& made = cooked != nullptr ? cooked->layers().params() : processor.layers().params();
    // Parameters are floats: the mode counts as on above 0.5, and the root is rounded, so 35.9999
    // gives 36 and not 35.
    exportPanel = std::make_unique<ExportPanel> (exportsettings::recall(), processor.getSampleRate() > 0 ? processor.getSampleRate() : 44100.0,
                                                 made.get (GlobalKey::noteMode) > 0.5f, (int) std::lround (made.get (GlobalKey::root)));
    exportPanel->onChange = [this] (const ExportOptions& o)
    {
        // Stored first, because the refresh reads the options back from the settings. The elixir
        // isn't rewritten at each change, but once when the panel closes.
        exportsettings::remember (o);
        refreshExportControls();
    };
    exportCallOut = std::make_unique<juce::CallOutBox> (*exportPanel, formatButton.getBounds(), this);
    exportCallOut->setVisible (true);
    // Once the panel closes, the elixir on the page becomes what the options now make.
    exportCallOut->enterModalState (true, juce::ModalCallbackFunction::create (
                                              [safeThis = juce::Component::SafePointer<ResultPage> (this)] (int)
                                              {
                                                  if (safeThis != nullptr)
                                                      safeThis->matchElixirToOptions();
                                              }));
}

ExportPanel* ResultPage::getExportPanel() const
{
    // The panel object outlives its closed call-out, so visibility decides whether it counts as
    // open.
    return exportCallOut != nullptr && exportCallOut->isVisible() ? exportPanel.get() : nullptr;
}

void ResultPage::matchElixirToOptions()
{
    const auto options = exportsettings::recall();
    // Nothing is written when there is no elixir file to replace, or when the options would give
    // the same file again. This makes the call cheap enough to put before each drag and save.
    if (! elixirFile().existsAsFile() || processor.cooked().elixirOptions().writesSameFile (options))
        return;
    // The message reads the rate and name after the rewrite, so it describes the new file. On
    // failure the cooked elixir's own status is passed on.
    if (processor.cookAgain (options))
    {
        if (onMessage != nullptr)
            onMessage ("elixir written as " + options.describe (processor.cooked().elixirRate()) + ": " + elixirFile().getFileName());
    }
    else if (onMessage != nullptr)
        onMessage (processor.cooked().statusMessage());
    // Done after success and failure alike, so the captions match whatever elixir is there now.
    refreshExportControls();
    repaint();
}

juce::File ResultPage::layersFolder() const
{
    const auto elixir = elixirFile();
    // For "kick.wav" this is the folder "kick" beside it. An empty File is passed on as it is, and
    // exportInto() reports it.
    return elixir == juce::File() ? juce::File() : elixir.getSiblingFile (elixir.getFileNameWithoutExtension());
}

juce::File ResultPage::instrumentFolder() const
{
    const auto elixir = elixirFile();
    // The suffix keeps it apart from the layers' folder: "kick.wav" gives "kick instrument".
    return elixir == juce::File() ? juce::File() : elixir.getSiblingFile (elixir.getFileNameWithoutExtension() + " instrument");
}

void ResultPage::exportLayers()
{
    // The first try doesn't replace; a folder already there brings up the question, and a yes
    // calls exportInto() again with replace set.
    exportInto (layersFolder(), false, false);
}

void ResultPage::exportInstrument()
{
    exportInto (instrumentFolder(), true, false);
}

void ResultPage::exportInto (const juce::File& folder, bool instrument, bool replace)
{
    if (folder == juce::File())
    {
        if (onMessage != nullptr)
            onMessage (writeFailedMessage());
        return;
    }
    const auto options = exportsettings::recall();
    if (! instrument)
    {
        // The layers are written before this call returns, so the result goes straight to the end
        // step.
        exportEnded (folder, false, processor.exportLayers (folder, replace, options));
        return;
    }
    // One instrument export at a time. This also covers a yes to the replace question that arrives
    // while a job is running.
    if (instrumentJob != nullptr)
        return;
    // Checked before a job is started, and dressed up as a result so that both kinds of export
    // share the question in exportEnded().
    if (folder.exists() && ! replace)
    {
        KickExporter::Result there;
        there.status = KickExporter::Status::folderExists;
        there.target = folder;
        exportEnded (folder, true, there);
        return;
    }
    instrumentJob = processor.startInstrumentExport (folder, replace, options);
    // Kept for the timer tick that finds the job done, which has no other way to know the folder.
    instrumentTarget = folder;
    // Shown at once, so the buttons change without waiting 100 ms for the first tick.
    showExportProgress();
    startTimer (100);
}

void ResultPage::exportEnded (const juce::File& folder, bool instrument, const KickExporter::Result& r)
{
    if (r.status == KickExporter::Status::folderExists)
    {
        // A yes comes back with replace set, so the check for an existing folder in exportInto()
        // isn't tripped a second time.
        replaceQuestion.ask (*this, folder, [page = juce::Component::SafePointer<ResultPage> (this), folder, instrument] (bool yes)
        {
            if (page == nullptr)
                return;
            if (yes)
                page->exportInto (folder, instrument, true);
            else if (page->onMessage != nullptr)
                page->onMessage (ReplaceQuestion::keptMessage (folder));
        });
        return;
    }
    // Tested after the question, which has to be asked even when nobody listens for messages.
    if (onMessage == nullptr)
        return;
    // Four files in the folder "kick" inside "Elixirs" would read "4 files into Elixirs / kick".
    if (! r.ok())
        onMessage (KickExporter::message (r));
    else
        onMessage ((instrument ? "instrument exported: " : "layers exported: ") + juce::String (r.written.size()) + " files into "
                   + folder.getParentDirectory().getFileName() + " / " + folder.getFileName());
}

void ResultPage::cancelExport()
{
    if (instrumentJob == nullptr)
        return;
    // This is a request: the job stays in place until the timer finds it done, and its result is
    // then reported like that of any other export.
    instrumentJob->cancel();
    showExportProgress();
}

void ResultPage::showExportProgress()
{
    // The controls follow from whether a job is held, so callers must set or clear instrumentJob
    // before calling this. The cancel and layers buttons share one place, so just one of them may
    // be visible.
    const auto running = instrumentJob != nullptr;
    layersButton.setVisible (! running);
    cancelButton.setVisible (running);
    instrumentButton.setEnabled (! running);
    if (! running)
    {
        instrumentButton.setButtonText ("EXPORT INSTRUMENT");
        return;
    }
    const auto cancelling = instrumentJob->isCancelling();
    // A second press would add nothing, so the button is disabled and says that the stop is under
    // way.
    cancelButton.setEnabled (! cancelling);
    cancelButton.setButtonText (cancelling ? "CANCELLING..." : "CANCEL");
    instrumentButton.setButtonText ("EXPORTING " + juce::String (juce::roundToInt (instrumentJob->fraction() * 100.0f)) + " %");
}

void ResultPage::timerCallback()
{
    if (instrumentJob != nullptr && ! instrumentJob->isDone())
    {
        showExportProgress();
        return;
    }
    stopTimer();
    if (instrumentJob == nullptr)
        return;
    // Moved out first, which leaves the member empty: the buttons go back to their resting state,
    // and a yes to a replace question can start a new job. The local keeps the job alive while its
    // result is read.
    const auto finished = std::move (instrumentJob);
    showExportProgress();
    exportEnded (instrumentTarget, true, finished->result());
}
