#include "editor/strip/SlotComponent.h"
#include "editor/strip/BrowserDrag.h"
#include "editor/widgets/TypedPathReturn.h"

#include "persistence/DialogFolders.h"

#include "analysis/AudioFiles.h"
#include "plugin/PluginProcessor.h"

// A release inside the waveform box: the X clears a slot that has something to clear; any
// other place, and the X of an empty slot, opens the browser. Only the primary button acts: a
// right or middle click that slips onto the X must not throw a layer away.
void SlotComponent::mouseUp (const juce::MouseEvent& e)
{
    if (waveArea.contains (e.getPosition()) && e.mods.isPopupMenu())
    {
        showWaveMenu();
        return;
    }
    if (! waveArea.contains (e.getPosition()) || e.mods.isRightButtonDown() || e.mods.isMiddleButtonDown())
        return;

    const auto holdsSomething = processor.slots().getSlotSampleName (slot).isNotEmpty() || processor.slots().isSlotMissing (slot);
    if (holdsSomething && clearBox.contains (e.getPosition()))
    {
        processor.clearSlot (slot);
        repaint();
        return;
    }

    launchBrowser (browseRequest());
}

// The wave box's menu: a file by the dialog, the sample browser for this slot, or a layer
// generated from nothing (opened on its settings when the slot's layer was generated).
void SlotComponent::showWaveMenu()
{
    juce::PopupMenu menu;
    menu.addItem ("Choose a file...", [safeThis = juce::Component::SafePointer<SlotComponent> (this)]
                  { if (safeThis != nullptr) safeThis->launchBrowser (safeThis->browseRequest()); });
    menu.addItem ("Browse samples...", [safeThis = juce::Component::SafePointer<SlotComponent> (this)]
                  { if (safeThis != nullptr && safeThis->onBrowse != nullptr) safeThis->onBrowse (safeThis->slot); });
    if (processor.slots().holdsSample (slot))
        menu.addItem ("Add another take...", takeRow.getAddButton().isEnabled(),
                      false, [safeThis = juce::Component::SafePointer<SlotComponent> (this)]
                      { if (safeThis != nullptr) safeThis->takeRow.getAddButton().triggerClick(); });
    menu.addItem (processor.generatorOf (slot).has_value() ? "Change the generated layer..." : "Generate a layer...",
                  [safeThis = juce::Component::SafePointer<SlotComponent> (this)]
                  { if (safeThis != nullptr && safeThis->onGenerate != nullptr) safeThis->onGenerate (safeThis->slot); });
    // A menu is a window of its own: without being told, it draws in the framework's default look.
    menu.setLookAndFeel (&getLookAndFeel());
    menu.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (this).withMousePosition());
}

juce::MouseCursor SlotComponent::getMouseCursor() { return cursorAt (getMouseXYRelative()); }
juce::String SlotComponent::getTooltip() { return tooltipAt (getMouseXYRelative()); }

juce::MouseCursor::StandardCursorType SlotComponent::cursorAt (juce::Point<int> at) const
{
    return waveArea.contains (at) ? juce::MouseCursor::PointingHandCursor : juce::MouseCursor::NormalCursor;
}

juce::String SlotComponent::tooltipAt (juce::Point<int> at) const
{
    if (! waveArea.contains (at))
        return {};
    const auto holdsSomething = processor.slots().getSlotSampleName (slot).isNotEmpty() || processor.slots().isSlotMissing (slot);
    if (holdsSomething && clearBox.contains (at))
        return "Clears " + name + "'s sample";
    if (processor.slots().isSlotMissing (slot))
        return "Click to find " + processor.slots().getSlotMissingName (slot) + ", or drop it here";
    return "Click to choose a sample for " + name + ", drop one here, or right-click to generate a layer";
}

SlotComponent::BrowseRequest SlotComponent::browseRequest() const
{
    BrowseRequest request;
    request.patterns = "*.wav;*.aif;*.aiff;*.flac;*.ogg;*.mp3";

    const auto missingName = processor.slots().getSlotMissingName (slot);
    if (missingName.isEmpty())
    {
        // Where the last sample came from: a kit folder is rarely used for one layer only.
        request.title = "Choose an ingredient for " + name;
        request.startFolder = dialogfolders::startFolder (dialogfolders::Kind::samples, dialogfolders::musicFolder());
        return request;
    }

    // A missing sample was most likely moved, not far: start where it used to be.
    request.title = "Find " + missingName + " for " + name;
    const auto path = processor.slots().getSlotPath (slot);
    if (juce::File::isAbsolutePath (path))
        request.startFolder = dialogfolders::nearestExistingFolder (juce::File (path).getParentDirectory());
    return request;
}

void SlotComponent::launchBrowser (const BrowseRequest& request)
{
    chooser = std::make_unique<juce::FileChooser> (request.title, request.startFolder, request.patterns, true);
    chooser->launchAsync (juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles,
                          [safeThis = juce::Component::SafePointer<SlotComponent> (this)] (const juce::FileChooser& fc)
                          {
                              browserReturned (safeThis, fc.getResult());
                          });
    typedpath::acceptOnFirstReturn();
}

void SlotComponent::browserReturned (juce::Component::SafePointer<SlotComponent> strip, const juce::File& chosen)
{
    // Whatever the answer, what the dialog covered is drawn again at once.
    if (strip != nullptr)
        strip->getTopLevelComponent()->repaint();
    // Cancelled (no file), gone since it was chosen, or the strip closed meanwhile: nothing to do.
    if (strip == nullptr || ! chosen.existsAsFile())
        return;
    dialogfolders::remember (dialogfolders::Kind::samples, chosen);
    strip->pourFile (chosen);
}

// A file the slot cannot read leaves it as it was, and the status line says which file it was.
bool SlotComponent::pourFile (const juce::File& file)
{
    if (! processor.loadSampleIntoSlot (slot, file))
    {
        const auto held = processor.slots().getSlotSampleName (slot).isNotEmpty() || processor.slots().isSlotMissing (slot);
        if (onMessage != nullptr)
            onMessage ("(!) could not read " + file.getFileName() + " as audio; " + name
                       + (held ? " keeps what it had" : " stays empty"));
        return false;
    }
    if (onPoured != nullptr)
        onPoured (slot);
    return true;
}

//==============================================================================
// Judged by the name alone, so a wrong file is refused before anything is read.
bool SlotComponent::isInterestedInFileDrag (const juce::StringArray& files)
{
    return ! files.isEmpty() && theme::looksLikeAudioFile (files[0]);
}

void SlotComponent::fileDragEnter (const juce::StringArray&, int, int)
{
    dragOver = true;
    refreshTakes();
    repaint();
}

void SlotComponent::fileDragExit (const juce::StringArray&)
{
    dragOver = false;
    refreshTakes();
    repaint();
}

// Only the first file of a multi-file drop is used: one slot holds one sample. A drop on the
// takes' row adds the files as takes instead.
void SlotComponent::filesDropped (const juce::StringArray& files, int x, int y)
{
    dragOver = false;
    if (takeRow.isVisible() && takeRow.getBounds().contains (x, y))
        takeRow.dropFiles (files);
    else if (! files.isEmpty())
        pourFile (juce::File (files[0]));
    refreshTakes();
    repaint();
}

bool SlotComponent::isInterestedInDragSource (const SourceDetails& details)
{
    return browserdrag::fileFrom (details.description) != juce::File();
}

void SlotComponent::itemDragEnter (const SourceDetails&) { fileDragEnter ({}, 0, 0); }
void SlotComponent::itemDragExit (const SourceDetails&) { fileDragExit ({}); }

// A row of the sample browser says what it became, as KEEP on the page does.
void SlotComponent::itemDropped (const SourceDetails& details)
{
    dragOver = false;
    const auto file = browserdrag::fileFrom (details.description);
    if (pourFile (file) && onMessage != nullptr)
        onMessage (browserdrag::loadedMessage (file, slot));
    repaint();
}
