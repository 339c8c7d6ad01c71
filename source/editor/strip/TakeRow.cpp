/*
 * Runs the row with which the takes of one slot are stepped through, removed and added. The takes
 * live in the processor's slots and the pin in the engine's alternate order; the row changes those
 * and then calls refresh, which reads them again to set buttons, visibility and tooltip. A pin is
 * an index among the playable takes, counted from 0, and -1 means that none is pinned and they
 * take turns. Files from the dialog and from a drop both pass through addTake.
 */
#include "editor/strip/TakeRow.h"

#include "analysis/AudioFiles.h"
#include "editor/theme/ThemeFonts.h"
#include "editor/theme/ThemePalette.h"
#include "persistence/DialogFolders.h"
#include "plugin/PluginProcessor.h"

namespace
{
constexpr int buttonWidth = 16;
} // namespace

TakeRow::TakeRow (OrrinthProcessor& p, int slotIndex, const juce::String& slotName, juce::Colour slotColour)
    : processor (p), slot (slotIndex), name (slotName), colour (slotColour)
{
    // The buttons are held by reference, so the loop below sets up the members themselves.
    const struct { juce::TextButton& button; juce::String title, tip; } buttons[] {
        { previous, name + " previous take", "The take before: plays it alone, and " + name + "'s hits keep to it" },
        { next, name + " next take", "The next take: plays it alone, and " + name + "'s hits keep to it; past the last, they take turns again" },
        { remove, name + " remove take", "Removes the take shown from " + name },
        { add, name + " add take", "Adds another take of " + name + " from a file (or drop one on this row), up to 8" },
    };
    for (const auto& b : buttons)
    {
        b.button.setTitle (b.title);
        b.button.setTooltip (b.tip);
        b.button.setColour (juce::TextButton::buttonColourId, theme::gold.withAlpha (0.12f));
        b.button.setColour (juce::TextButton::textColourOffId, theme::text);
        addAndMakeVisible (b.button);
    }
    previous.onClick = [this] { step (-1); };
    next.onClick = [this] { step (1); };
    remove.onClick = [this] { removeShown(); };
    add.onClick = [this] { browse(); };
    setTitle (name + " takes");
    // Hidden until refresh finds a reason to show the row.
    setVisible (false);
}

juce::String TakeRow::countText() const
{
    if (dragging)
        return "DROP: NEW TAKE";
    const auto& takes = processor.slots().alternates();
    const auto playable = takes.playableCount (slot);
    const auto pinned = processor.engine().alternateOrder().pinnedIndex (slot);
    // The pin counts from 0 and the label from 1: pin 1 of three playable takes reads "TAKE 2/3",
    // and without a valid pin it reads "TAKES 3".
    auto text = pinned >= 0 && pinned < playable ? "TAKE " + juce::String (pinned + 1) + "/" + juce::String (playable)
                                                 : "TAKES " + juce::String (playable);
    // The added 1 is the slot's own sample, which extraCount leaves out. With three extras and
    // three playable takes, 1 + 3 - 3 gives one missing.
    const auto missing = 1 + takes.extraCount (slot) - playable;
    if (missing > 0)
        text << " (" << missing << " MISSING)";
    return text;
}

void TakeRow::refresh (bool draggingFile)
{
    dragging = draggingFile;
    const auto& takes = processor.slots().alternates();
    const auto held = processor.slots().holdsSample (slot);
    // A pin past the takes that are left (one removed, a recipe loaded) lets them take turns.
    auto& order = processor.engine().alternateOrder();
    if (order.pinnedIndex (slot) >= takes.playableCount (slot))
        order.pin (slot, -1);
    const auto pinned = order.pinnedIndex (slot);
    // Off for the first take (0) as well as for no pin (-1), the same limit that removeShown
    // checks.
    remove.setEnabled (pinned > 0);
    // maxTakes includes the slot's own sample, so the extras stop one short of it.
    add.setEnabled (takes.extraCount (slot) < SlotAlternates::maxTakes - 1);
    previous.setEnabled (takes.playableCount (slot) > 1);
    next.setEnabled (takes.playableCount (slot) > 1);
    // A slot with a single take shows the row only while a file is dragged, which gives the drop a
    // place to land.
    setVisible (held && (takes.extraCount (slot) > 0 || dragging));
    tip = (name + " plays its takes " + (processor.params().get (SlotKey::rr, slot) > 0.5f ? "at random" : "in turn")
                + ", one a hit; drop a file here to add one");
    repaint();
}

// Walks a ring of the playable takes plus -1. With three takes, forward goes -1, 0, 1, 2 and back
// to -1; backward from -1 gives -2, which wraps to 2.
void TakeRow::step (int direction)
{
    auto& order = processor.engine().alternateOrder();
    const auto playable = processor.slots().alternates().playableCount (slot);
    if (playable < 2)
        return;
    // -1 (ALL) sits between the last take and the first.
    auto at = order.pinnedIndex (slot) + direction;
    if (at >= playable)
        at = -1;
    else if (at < -1)
        at = playable - 1;
    order.pin (slot, at);
    // Only a pinned take is played; coming back to taking turns stays quiet.
    if (at >= 0)
        processor.engine().requestAudition (slot);
    refresh();
}

void TakeRow::removeShown()
{
    auto& order = processor.engine().alternateOrder();
    const auto pinned = order.pinnedIndex (slot);
    auto& takes = processor.slots().alternates();
    if (pinned <= 0 || pinned >= takes.playableCount (slot))
        return;
    // The pin counts playable takes only, so it is translated into the take's number before the
    // take is looked up and removed.
    const auto number = takes.playableTake (slot, pinned);
    // Copied before the removal, since the message below still needs the name.
    const auto gone = takes.take (slot, number).name;
    processor.removeTake (slot, number);
    // The same index stays pinned while a take still stands there. Removing the last one leaves
    // the index past the end, and the takes go back to taking turns.
    order.pin (slot, pinned < takes.playableCount (slot) ? pinned : -1);
    if (onMessage != nullptr)
        onMessage (gone + " left " + name + "'s takes");
    refresh();
}

bool TakeRow::addTake (const juce::File& file)
{
    auto& takes = processor.slots().alternates();
    const auto added = processor.addTakeToSlot (slot, file);
    // The count is read after the attempt. On success it includes the new take: one extra before
    // makes two now, so the message says take 3. On failure it tells a full slot from a file that
    // could not be read.
    if (onMessage != nullptr)
        onMessage (added ? file.getFileNameWithoutExtension() + " is " + name + "'s take " + juce::String (1 + takes.extraCount (slot))
                         : takes.extraCount (slot) >= SlotAlternates::maxTakes - 1
                               ? "(!) " + name + " holds 8 takes already"
                               : "(!) could not read " + file.getFileName() + " as audio; " + name + "'s takes stay as they were");
    refresh();
    return added;
}

void TakeRow::browse()
{
    // Held in a member because the dialog is asynchronous and the chooser must outlive this call.
    chooser = std::make_unique<juce::FileChooser> ("Choose another take of " + name,
                                                   dialogfolders::startFolder (dialogfolders::Kind::samples, dialogfolders::musicFolder()),
                                                   "*.wav;*.aif;*.aiff;*.flac;*.ogg;*.mp3", true);
    chooser->launchAsync (juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles,
                          [safeThis = juce::Component::SafePointer<TakeRow> (this)] (const juce::FileChooser& fc)
                          {
                              if (safeThis == nullptr || ! fc.getResult().existsAsFile())
                                  return;
                              // Remembered before the file is tried, so the next dialog opens
                              // there even if this one cannot be read.
                              dialogfolders::remember (dialogfolders::Kind::samples, fc.getResult());
                              safeThis->addTake (fc.getResult());
                          });
}

void TakeRow::dropFiles (const juce::StringArray& files)
{
    dragging = false;
    // Files without an audio name are skipped, while the first one that fails to load ends the
    // loop. A full slot thus reports once and not for every file left.
    for (const auto& f : files)
        if (theme::looksLikeAudioFile (f) && ! addTake (juce::File (f)))
            break;
    // Needed even when no file was accepted, as addTake has then not refreshed the row after the
    // drag.
    refresh();
}

void TakeRow::resized()
{
    // Cut from the right, then the left, with the label taking the rest. At a width of 100, add
    // starts at 84, remove at 66, next at 48 and previous at 0, and the label runs from 18 to 46.
    auto area = getLocalBounds();
    add.setBounds (area.removeFromRight (buttonWidth));
    area.removeFromRight (2);
    remove.setBounds (area.removeFromRight (buttonWidth));
    area.removeFromRight (2);
    next.setBounds (area.removeFromRight (buttonWidth));
    previous.setBounds (area.removeFromLeft (buttonWidth));
    countArea = area.reduced (2, 0);
}

void TakeRow::paint (juce::Graphics& g)
{
    g.setColour (theme::paper.withAlpha (0.08f).overlaidWith (colour.withAlpha (0.18f)));
    g.fillRoundedRectangle (countArea.toFloat(), 3.0f);
    g.setColour (theme::text);
    g.setFont (theme::mono (theme::typesize::small));
    g.drawFittedText (countText(), countArea, juce::Justification::centred, 1);
}
