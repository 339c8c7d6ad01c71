#pragma once

#include "editor/strip/LockButton.h"
#include "editor/strip/OutButton.h"
#include "editor/strip/SlotControlTable.h"
#include "editor/strip/TakeRow.h"
#include "editor/widgets/Knob.h"
#include "editor/widgets/PrimaryButton.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>
#include <memory>

class OrrinthProcessor;
class TimelinePeaks;

// One ingredient's whole editing surface on the shelf: a header with its name, a waveform box
// that shows the sample on the shared time axis and takes drops and clicks, and three faces of
// knobs (mix, shaping, velocity) with their lock diamonds. Apart from the face and the hover state it keeps nothing of
// its own: everything it paints is read from the processor at paint time.
class SlotComponent : public juce::Component,
                      public juce::FileDragAndDropTarget,
                      public juce::DragAndDropTarget,
                      public juce::TooltipClient
{
public:
    SlotComponent (OrrinthProcessor&, int slot, const juce::String& name, const juce::String& subtitle, juce::Colour);
    ~SlotComponent() override;

    // Called with the slot index after a dropped or browsed file loaded into this slot.
    std::function<void (int)> onPoured;
    // What the status line should say: a row of the sample browser dropped here loaded.
    std::function<void (const juce::String&)> onMessage;
    // BROWSE in the header: the sample browser, aimed at this slot.
    std::function<void (int)> onBrowse;
    // The wave box's "Generate a layer...": a layer made from nothing for this slot.
    std::function<void (int)> onGenerate;
    // SOLO was switched on this strip: the status line says what now plays.
    std::function<void()> onSolo;

    // Every lock diamond takes its state from the recipe (after a restore or a tool).
    void refreshLocks();
    // The alternates' row takes its count and visibility from the slot.
    void refreshTakes() { takeRow.refresh (dragOver); }
    TakeRow& getTakeRow() noexcept { return takeRow; }
    // Shows the controls of the current face and hides the other faces'.
    void applyFace();
    // The EDIT / MIX button: the shaping face from the mix face, else the mix face.
    void toggleFace();
    // Any face, laid out and repainted (VEL in the header shows the velocity face).
    void showFace (strip::Face);
    strip::Face getFace() const noexcept { return face; }
    bool isShowingShaping() const noexcept { return face == strip::Face::shaping; }
    bool isDragOver() const noexcept { return dragOver; }

    // Message thread: the role line's and the sample name's font, kept at its pixel
    // size in a window below the design size.
    static juce::Font roleLineFont (const juce::Component& drawnIn);

    void paint (juce::Graphics&) override;
    // A muted layer's wave box and knobs are dimmed, so it reads as silent at a glance; its
    // header and toggles stay as they are, MUTE among them.
    void paintOverChildren (juce::Graphics&) override;
    void resized() override;
    void mouseUp (const juce::MouseEvent&) override;
    // A strip takes the look of wherever it is put: its knobs' value boxes are rebuilt from it.
    void parentHierarchyChanged() override;
    // The waveform box is clickable: the pointing hand there, and a tip saying what a click does.
    juce::MouseCursor getMouseCursor() override;
    juce::String getTooltip() override;
    juce::MouseCursor::StandardCursorType cursorAt (juce::Point<int>) const;
    juce::String tooltipAt (juce::Point<int>) const;

    bool isInterestedInFileDrag (const juce::StringArray& files) override;
    void fileDragEnter (const juce::StringArray& files, int x, int y) override;
    void fileDragExit (const juce::StringArray& files) override;
    void filesDropped (const juce::StringArray& files, int x, int y) override;
    // A row dragged from the sample browser loads here as a dropped file does.
    bool isInterestedInDragSource (const SourceDetails&) override;
    void itemDragEnter (const SourceDetails&) override;
    void itemDragExit (const SourceDetails&) override;
    void itemDropped (const SourceDetails&) override;

    // What a click on the waveform box asks the file browser for.
    struct BrowseRequest
    {
        juce::String title;
        juce::File startFolder; // none: the system's own choice
        juce::String patterns;
    };
    BrowseRequest browseRequest() const;


    // What happens when the browser returns. It holds only a safe pointer, so a strip closed
    // while its browser was open is simply not called back.
    static void browserReturned (juce::Component::SafePointer<SlotComponent>, const juce::File& chosen);

    // The parts, for the page and for tests that look at the layout.
    juce::Rectangle<int> getWaveArea() const noexcept { return waveArea; }
    juce::Rectangle<int> getClearBox() const noexcept { return clearBox; }
    Knob& getKnob (int index) { return knobs[(size_t) index]; }
    juce::Label& getCaption (int index) { return labels[(size_t) index]; }
    LockButton& getLock (int index) { return *locks[index]; }
    LockButton* findLock (const juce::String& key) const;
    juce::ToggleButton& getInvertToggle() noexcept { return invertToggle; }
    juce::ToggleButton& getMuteToggle() noexcept { return muteToggle; }
    juce::ToggleButton& getReverseToggle() noexcept { return reverseToggle; }
    juce::ToggleButton& getSoloToggle() noexcept { return soloToggle; }
    // OUT, on the mix face where the processor offers the slots' own outputs.
    OutButton& getOutButton() noexcept { return outButton; }
    // Message thread: SOLO shows whether the layer is in the engine's solo set.
    void refreshSolo();
    juce::TextButton& getEditButton() noexcept { return editButton; }
    juce::TextButton& getVelocityButton() noexcept { return velocityButton; }
    juce::Rectangle<int> getVelocityRangeArea() const noexcept { return velocityRangeArea; }
    // The mark beside the subtitle while the velocity range takes in only part of the scale
    // ("VEL 30-100", "VEL 30-100 FADE 12"); empty for the whole scale or none of it.
    const juce::String& getVelocityMark() const noexcept { return velocityMark; }
    juce::Rectangle<int> getVelocityMarkArea() const;
    juce::TextButton& getBrowseButton() noexcept { return browseButton; }
    const juce::FileChooser* getChooser() const noexcept { return chooser.get(); }
    int getSlot() const noexcept { return slot; }

protected:
    // Opens the native browser asynchronously and keeps it in `chooser`, replacing any earlier
    // one. Virtual so that tests can see the request without a dialog on screen.
    virtual void launchBrowser (const BrowseRequest&);

private:
    void setupKnob (int index);
    // Message thread: VEL's look and tip from how far the layer's velocity range reaches.
    void showVelocityReach();
    void showWaveMenu();
    void layoutKnobRow (juce::Rectangle<int> row, const strip::KnobRow&, int rowIndex, int innerWidth);
    void layoutToggleRow (juce::Rectangle<int> row, juce::Rectangle<int> inner);
    bool pourFile (const juce::File&);
    void viewSettingChanged();

    void paintHeader (juce::Graphics&);
    void paintWaveBox (juce::Graphics&, bool loaded);
    void paintSampleView (juce::Graphics&, const TimelinePeaks&);
    void paintSampleName (juce::Graphics&);
    void paintNoteBadge (juce::Graphics&);
    void paintMissing (juce::Graphics&);
    void paintHint (juce::Graphics&);
    void paintClearButton (juce::Graphics&);
    void paintVelocityRange (juce::Graphics&);
    void paintVelocityButtonMark (juce::Graphics&);

    OrrinthProcessor& processor;
    const int slot;
    const juce::String name, subtitle;
    const juce::Colour colour;
    bool dragOver = false;
    juce::Rectangle<int> waveArea, clearBox, velocityRangeArea;
    juce::String velocityMark;

    std::array<Knob, strip::numKnobs> knobs;
    std::array<juce::Label, strip::numKnobs> labels;
    controls::ToggleButton invertToggle { "Invert" }, muteToggle { "Mute" }, reverseToggle { "Reverse" };
    // Bound to no parameter: the solo set is the engine's, outside the recipe.
    controls::ToggleButton soloToggle { "Solo" };
    controls::TextButton editButton { "EDIT" };
    controls::TextButton velocityButton { "VEL" };
    controls::TextButton browseButton { "BROWSE" };
    juce::OwnedArray<LockButton> locks;
    TakeRow takeRow;
    OutButton outButton;

    // Declared after the controls they bind, so they are destroyed first.
    std::array<std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment>, strip::numKnobs> knobAttachments;
    std::array<std::unique_ptr<juce::AudioProcessorValueTreeState::ButtonAttachment>, 3> toggleAttachments;

    strip::Face face = strip::Face::mix;
    std::unique_ptr<juce::FileChooser> chooser;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SlotComponent)
};
