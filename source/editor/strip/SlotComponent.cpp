#include "editor/strip/SlotComponent.h"

#include "params/ParameterSpecs.h"
#include "editor/widgets/KnobDefault.h"
#include "editor/widgets/OrrinthLookAndFeel.h"
#include "editor/theme/ThemeFonts.h"
#include "editor/theme/ThemePalette.h"
#include "engine/HitVelocity.h"
#include "plugin/PluginProcessor.h"

namespace
{
constexpr int margin = 12;
constexpr int headerHeight = 42;
constexpr int waveHeight = 88;
constexpr int gapAboveKnobs = 4;
constexpr int gapAboveToggles = 2;
constexpr int toggleRowHeight = 22;
constexpr int lockSide = 13;
constexpr int knobTextBoxHeight = 14;
constexpr int captionReach = 2;
// A part of the velocity scale: neither the gold of the whole scale nor the warning of none.
const juce::Colour partialVelocityLook = theme::verdigris;

// A lock diamond of its full size, unless the row it belongs to has been squeezed: then it
// shrinks with the row, and vanishes with it.
juce::Rectangle<int> lockBox (int x, int y, juce::Rectangle<int> row)
{
    const auto height = row.getHeight() > 0 ? juce::jlimit (0, lockSide, row.getBottom() - y) : 0;
    return { x, y, lockSide, height };
}
} // namespace

SlotComponent::SlotComponent (OrrinthProcessor& p, int slotIndex, const juce::String& slotName,
                              const juce::String& slotSubtitle, juce::Colour slotColour)
    : processor (p), slot (slotIndex), name (slotName), subtitle (slotSubtitle), colour (slotColour),
      takeRow (p, slotIndex, slotName, slotColour), outButton (p, slotIndex)
{
    takeRow.onMessage = [this] (const juce::String& text) { if (onMessage != nullptr) onMessage (text); };
    addChildComponent (takeRow);
    takeRow.refresh();
    for (int i = 0; i < strip::numKnobs; ++i)
        setupKnob (i);

    for (const auto* key : lockableKeys)
        addAndMakeVisible (locks.add (new LockButton (processor, key, slot, colour)));

    auto& tree = processor.parameterTree();
    const auto id = [this] (const char* key) { return juce::String (key) + juce::String (slot); };
    for (int i = 0; i < strip::numKnobs; ++i)
    {
        const auto knobId = id (strip::knobTable[(size_t) i].key);
        knobAttachments[(size_t) i] = std::make_unique<juce::AudioProcessorValueTreeState::SliderAttachment> (
            tree, knobId, knobs[(size_t) i]);
        returnToDefaultOnDoubleClick (knobs[(size_t) i], *tree.getParameter (knobId));
    }
    toggleAttachments[0] = std::make_unique<juce::AudioProcessorValueTreeState::ButtonAttachment> (tree, id ("pol"), invertToggle);
    toggleAttachments[1] = std::make_unique<juce::AudioProcessorValueTreeState::ButtonAttachment> (tree, id ("mute"), muteToggle);
    toggleAttachments[2] = std::make_unique<juce::AudioProcessorValueTreeState::ButtonAttachment> (tree, id ("rev"), reverseToggle);

    const struct { juce::Button& toggle; const char* key; const char* tip; } toggleNames[] {
        { invertToggle, "pol", "flips the layer's polarity" },
        { muteToggle, "mute", "silences the layer in the stack and the cook" },
        { reverseToggle, "rev", "plays the layer's sample backwards" },
    };
    for (const auto& t : toggleNames)
    {
        t.toggle.setTitle (slotSettingName (slot, t.key));
        t.toggle.setTooltip (slotSettingName (slot, t.key) + ": " + t.tip);
    }
    setTitle (name);

    for (auto* toggle : { &invertToggle, &muteToggle, &reverseToggle })
    {
        toggle->setColour (juce::ToggleButton::textColourId, theme::text);
        toggle->setColour (juce::ToggleButton::tickColourId, colour);
        toggle->setColour (juce::ToggleButton::tickDisabledColourId, theme::faint);
        addChildComponent (toggle);
    }
    // A muted layer should read as a warning whatever the slot's own colour.
    muteToggle.setColour (juce::ToggleButton::tickColourId, theme::crimson);
    muteToggle.setVisible (true);

    soloToggle.setColour (juce::ToggleButton::textColourId, theme::text);
    soloToggle.setColour (juce::ToggleButton::tickColourId, theme::gold);
    soloToggle.setTitle (name + " solo");
    soloToggle.setTooltip (name + " solo: only the soloed layers play live and in AUDITION; COOK still takes every layer");
    soloToggle.onClick = [this]
    {
        processor.engine().layerSolo().set (slot, soloToggle.getToggleState());
        repaint();
        if (onSolo != nullptr)
            onSolo();
    };
    refreshSolo();
    addAndMakeVisible (soloToggle);

    editButton.setColour (juce::TextButton::buttonColourId, theme::gold.withAlpha (0.12f));
    editButton.setColour (juce::TextButton::textColourOffId, theme::text);
    editButton.setTooltip ("Shaping: attack, decay, pitch drop, trim, reverse, gain");
    editButton.setTitle (name + " shaping");
    editButton.onClick = [this] { toggleFace(); };
    addAndMakeVisible (editButton);

    velocityButton.setColour (juce::TextButton::textColourOffId, theme::text);
    velocityButton.setColour (juce::TextButton::textColourOnId, theme::text);
    showVelocityReach();
    velocityButton.setTitle (name + " velocity");
    velocityButton.onClick = [this] { showFace (face == strip::Face::velocity ? strip::Face::mix : strip::Face::velocity); };
    addAndMakeVisible (velocityButton);

    browseButton.setColour (juce::TextButton::buttonColourId, theme::gold.withAlpha (0.12f));
    browseButton.setColour (juce::TextButton::textColourOffId, theme::text);
    browseButton.setTooltip ("Browse samples: hear each one in the stack, in this slot");
    browseButton.setTitle ("browse samples for " + name);
    browseButton.onClick = [this] { if (onBrowse != nullptr) onBrowse (slot); };
    addAndMakeVisible (browseButton);
    addChildComponent (outButton);

    // The lock diamonds sit over the knobs' corners, so they must be in front of them.
    for (auto* lock : locks)
        lock->toFront (false);

    // Every strip's waveform and the cauldron's brew share one time axis, which these settings
    // move: the whole shelf, not just this strip, has to be drawn again.
    for (const auto* key : { "tune", "off", "strt", "end" })
        for (int i = 0; i < strip::numKnobs; ++i)
            if (juce::String (strip::knobTable[(size_t) i].key) == key)
                knobs[(size_t) i].onValueChange = [this] { viewSettingChanged(); };
    reverseToggle.onClick = [this] { viewSettingChanged(); };
    muteToggle.onClick = [this] { repaint(); }; // also when a host or an undo sets it
    // The range picture follows the velocity knobs, however they move.
    for (int i = 0; i < strip::numKnobs; ++i)
        if (strip::knobTable[(size_t) i].face == strip::Face::velocity)
            knobs[(size_t) i].onValueChange = [this]
            {
                showVelocityReach();
                repaint (velocityRangeArea);
                repaint (0, 0, getWidth(), waveArea.getY()); // the mark and VEL's foot
            };

    applyFace();
}

// A knob still held closes its gesture while its attachment can still tell the parameter.
SlotComponent::~SlotComponent()
{
    Knob::finishDragsIn (*this);
}

void SlotComponent::setupKnob (int index)
{
    const auto& entry = strip::knobTable[(size_t) index];
    auto& knob = knobs[(size_t) index];
    knob.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
    knob.setTextBoxStyle (juce::Slider::TextBoxBelow, false, entry.textBoxWidth, knobTextBoxHeight);
    knob.setColour (juce::Slider::rotarySliderFillColourId, colour);
    knob.setColour (juce::Slider::thumbColourId, colour);
    knob.setColour (juce::Slider::textBoxTextColourId, theme::text);
    knob.setColour (juce::Slider::textBoxOutlineColourId, juce::Colours::transparentBlack);
    knob.setStep (entry.step);
    knob.setTitle (slotSettingName (slot, entry.key));
    knob.setTooltip (slotSettingName (slot, entry.key));
    addChildComponent (knob);

    auto& label = labels[(size_t) index];
    label.setText (entry.caption, juce::dontSendNotification);
    label.setJustificationType (juce::Justification::centred);
    label.setColour (juce::Label::textColourId, theme::ink20);
    label.setInterceptsMouseClicks (false, false);
    OrrinthLookAndFeel::markSecondaryText (label);
    label.setFont (theme::mono (theme::typesize::knobCaption).withExtraKerningFactor (0.08f));
    addChildComponent (label);
}

void SlotComponent::parentHierarchyChanged()
{
    sendLookAndFeelChange();
}

void SlotComponent::viewSettingChanged()
{
    if (auto* parent = getParentComponent())
        parent->repaint();
    else
        repaint();
}

LockButton* SlotComponent::findLock (const juce::String& key) const
{
    for (auto* lock : locks)
        if (lock->getKey() == key)
            return lock;
    return nullptr;
}

void SlotComponent::refreshSolo()
{
    soloToggle.setToggleState (processor.engine().layerSolo().isSoloed (slot), juce::dontSendNotification);
}

void SlotComponent::refreshLocks()
{
    for (auto* lock : locks)
        lock->refreshFromState();
}

// VEL says on every face how much of the scale the layer's range takes in: as it always looked
// for the whole scale, lit in warning, with a tip that says why, for a range no note reaches,
// and in violet, with the range written beside the subtitle, for a part of the scale. The look
// and feel draws VEL quietly whatever its colour; the strip marks its foot (paintOverChildren).
void SlotComponent::showVelocityReach()
{
    auto look = theme::gold.withAlpha (0.12f), lookOn = colour.withAlpha (0.45f);
    juce::String tip ("Velocity: the range of velocities this layer plays over, its sensitivity, and how a soft note "
                      "closes its low-pass");
    // The knobs' values: a knob hears of a host's change before the live value has taken it.
    const auto valueOf = [this] (const char* key)
    {
        for (int i = 0; i < strip::numKnobs; ++i)
            if (juce::String (strip::knobTable[(size_t) i].key) == key)
                return (float) knobs[(size_t) i].getValue();
        return 0.0f;
    };
    const auto low = valueOf ("vlo"), high = valueOf ("vhi"), fade = valueOf ("vfade");
    velocityMark.clear();
    switch (hitvelocity::reach (low, high))
    {
        case hitvelocity::Reach::none:
            look = lookOn = theme::crimson.withAlpha (0.7f);
            tip = name + " never plays: its VEL LO is above its VEL HI, so no note reaches it. " + tip;
            break;
        case hitvelocity::Reach::some:
        {
            look = lookOn = partialVelocityLook;
            velocityMark = "VEL " + juce::String (juce::roundToInt (low)) + "-" + juce::String (juce::roundToInt (high));
            if (fade >= 0.5f)
                velocityMark << " FADE " << juce::roundToInt (fade);
            tip = name + " plays only at velocities " + velocityMark.fromFirstOccurrenceOf ("VEL ", false, false)
                  + ". " + tip;
            break;
        }
        case hitvelocity::Reach::every:
            break;
    }
    velocityButton.setColour (juce::TextButton::buttonColourId, look);
    velocityButton.setColour (juce::TextButton::buttonOnColourId, lookOn);
    velocityButton.setTooltip (tip);
}

//==============================================================================
void SlotComponent::toggleFace()
{
    showFace (face == strip::Face::mix ? strip::Face::shaping : strip::Face::mix);
}

void SlotComponent::showFace (strip::Face shown)
{
    face = shown;
    editButton.setButtonText (face == strip::Face::mix ? "EDIT" : "MIX");
    velocityButton.setToggleState (face == strip::Face::velocity, juce::dontSendNotification);
    applyFace();
    resized();
    repaint();
}

void SlotComponent::applyFace()
{
    const auto showShaping = face == strip::Face::shaping;
    for (int i = 0; i < strip::numKnobs; ++i)
    {
        const auto& entry = strip::knobTable[(size_t) i];
        const auto visible = entry.face == face;
        knobs[(size_t) i].setVisible (visible);
        labels[(size_t) i].setVisible (visible);
        if (auto* lock = findLock (entry.key))
            lock->setVisible (visible);
    }

    invertToggle.setVisible (face == strip::Face::mix);
    if (auto* polLock = findLock ("pol"))
        polLock->setVisible (face == strip::Face::mix);
    reverseToggle.setVisible (showShaping);
    muteToggle.setVisible (true);
    outButton.setVisible (face == strip::Face::mix && OutButton::offeredBy (processor));
}

//==============================================================================
// Rows are cut from the top in turn, each at most what is left, so a short strip keeps its
// header and waveform box and squeezes the knob rows and the toggle row to nothing.
void SlotComponent::resized()
{
    const auto inner = getLocalBounds().reduced (margin);
    auto area = inner;

    area.removeFromTop (headerHeight);
    editButton.setBounds (getWidth() - 70, 13, 46, 16);
    browseButton.setBounds (getWidth() - 140, 13, 64, 16);
    velocityButton.setBounds (getWidth() - 180, 13, 36, 16);

    waveArea = area.removeFromTop (waveHeight);
    clearBox = { inner.getRight() - 18, waveArea.getY() + 2, 16, 16 };
    takeRow.setBounds (juce::Rectangle<int> (waveArea.getRight() - 4 - 146, waveArea.getBottom() - 21, 146, 18)
                           .getIntersection (waveArea.reduced (4, 0)));
    area.removeFromTop (gapAboveKnobs);

    const auto& rows = face == strip::Face::shaping ? strip::shapingRows
                       : face == strip::Face::velocity ? strip::velocityRows : strip::mixRows;
    velocityRangeArea = {};
    for (int r = 0; r < strip::rowsPerFace; ++r)
    {
        const auto row = area.removeFromTop (rows[(size_t) r].height);
        if (rows[(size_t) r].columns > 0)
            layoutKnobRow (row, rows[(size_t) r], r, inner.getWidth());
        else if (face == strip::Face::velocity)
            velocityRangeArea = row.reduced (6, 10);
    }

    area.removeFromTop (gapAboveToggles);
    layoutToggleRow (area.removeFromTop (toggleRowHeight), inner);
}

void SlotComponent::layoutKnobRow (juce::Rectangle<int> row, const strip::KnobRow& rowShape, int rowIndex, int innerWidth)
{
    const auto columnWidth = innerWidth / rowShape.columns;

    for (int i = 0; i < strip::numKnobs; ++i)
    {
        const auto& knob = strip::knobTable[(size_t) i];
        if (knob.face != face || knob.row != rowIndex)
            continue;

        auto column = row.withX (row.getX() + knob.column * columnWidth).withWidth (columnWidth);
        // The caption's box reaches a little up over the knob's value box, so its letters, at
        // their readable size, are drawn whole inside it; it lets the clicks there through.
        const auto captionBox = column.removeFromBottom (rowShape.captionHeight);
        knobs[(size_t) i].setBounds (column);
        labels[(size_t) i].setBounds (captionBox.withTop (juce::jmax (column.getY(), captionBox.getY() - captionReach)));
        if (auto* lock = findLock (knob.key))
            lock->setBounds (lockBox (column.getRight() - 15, row.getY(), row));
    }
}

void SlotComponent::layoutToggleRow (juce::Rectangle<int> row, juce::Rectangle<int> inner)
{
    const auto half = inner.getWidth() / 2;

    if (face == strip::Face::shaping)
    {
        reverseToggle.setBounds (row.withWidth (half));
    }
    else if (face == strip::Face::mix)
    {
        // As wide as its caption as the look and feel draws it, plus the diamond before it.
        const auto captionWidth = juce::roundToInt (OrrinthLookAndFeel::toggleCaptionFont().getStringWidthFloat ("INVERT"));
        invertToggle.setBounds (row.withWidth (captionWidth + 22));
        if (auto* polLock = findLock ("pol"))
            polLock->setBounds (lockBox (invertToggle.getRight() - 4, row.getY() - 1, row));
        // OUT takes what the left half has left after INVERT and its diamond.
        const auto outLeft = invertToggle.getRight() + lockSide;
        outButton.setBounds (juce::Rectangle<int> (outLeft, row.getY() + 3, inner.getX() + half - 4 - outLeft, 16)
                                 .getIntersection (row));
    }

    // MUTE and SOLO share the right half, each as wide as its caption and diamond.
    const auto right = row.withX (inner.getX() + half).withWidth (inner.getWidth() - half);
    const auto muteWidth = juce::jmin (right.getWidth() / 2,
                                       juce::roundToInt (OrrinthLookAndFeel::toggleCaptionFont().getStringWidthFloat ("MUTE")) + 22);
    muteToggle.setBounds (right.withWidth (muteWidth));
    soloToggle.setBounds (right.withTrimmedLeft (muteWidth));
}
