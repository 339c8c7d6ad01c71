/*
 * Turns mouse clicks and computer keys into MIDI notes for a collector, and shows the last
 * velocity and the range the letters play. Both kinds of input meet in the MidiKeyboardState: the
 * inner Keys component presses and releases notes there, and OnScreenKeyboard, listening to that
 * state, stamps each change and queues it. Keys calls back into its owner for the KEY VEL knob,
 * the readouts and the keys it has no use for. The readouts, the gold bars and the focus mark
 * follow the keyboard focus, so a focus change runs showReadouts().
 */
#include "standalone/OnScreenKeyboard.h"

#include "editor/theme/Theme.h"
#include "params/ParameterText.h"

namespace
{
constexpr int controlsWidth = 150;
constexpr int margin = 6;
constexpr int rootOctave = 3; // A plays C1 (note 36), ROOT's default

// Velocities come in as 0 to 1: 1.0 gives 127, 0.5 gives 64 and 0.003 gives 1. KEY VEL survives
// the trip, 100 / 127 coming back as 100.
int midiVelocity (float velocity)
{
    // A click on the very top edge would make a velocity of 0, which MIDI reads as a note-off.
    return juce::jlimit (1, 127, juce::roundToInt (velocity * 127.0f));
}
} // namespace

// The framework's keyboard in the window's colours, naming the Cs as the editor's ROOT does, with
// the octave and velocity keys and the hand-over of every other key.
class OnScreenKeyboard::Keys : public juce::MidiKeyboardComponent
{
public:
    explicit Keys (OnScreenKeyboard& o) : juce::MidiKeyboardComponent (o.state, horizontalKeyboard), owner (o)
    {
        setColour (whiteNoteColourId, theme::ink20);
        setColour (blackNoteColourId, theme::ink95);
        setColour (keySeparatorLineColourId, theme::ink70);
        setColour (mouseOverKeyOverlayColourId, theme::pink.withAlpha (0.3f));
        setColour (keyDownOverlayColourId, theme::goldC);
        setColour (textLabelColourId, theme::ink70);
        setColour (shadowColourId, theme::ink.withAlpha (0.5f));
        setScrollButtonsVisible (true);
        setAvailableRange (12, 120);
        setKeyPressBaseOctave (rootOctave);
        setLowestVisibleKey (24);
        setKeyWidth (18.0f);
        setVelocity (1.0f, true);
    }

    int octave() const noexcept { return keyOctave; }

    bool keyPressed (const juce::KeyPress& key) override
    {
        // The framework's handler only claims the letters that play; the notes themselves start
        // and end in keyStateChanged().
        if (juce::MidiKeyboardComponent::keyPressed (key))
            return true;
        // Keys with a modifier skip the octave and velocity letters, so Ctrl+Z falls through to
        // onOtherKey. Lower-casing keeps the letters working under Caps Lock.
        if (! key.getModifiers().isAnyModifierKeyDown())
        {
            const auto c = juce::CharacterFunctions::toLowerCase (key.getTextCharacter());
            if (c == 'z' || c == 'x')
            {
                // Octaves 1 to 8 keep the letters' 17 notes inside the available range: octave 8
                // plays 96 to 112, while 9 would reach 124, past 120. The view starts an octave
                // below the letters, at 24 for octave 3.
                keyOctave = juce::jlimit (1, 8, keyOctave + (c == 'x' ? 1 : -1));
                setKeyPressBaseOctave (keyOctave);
                setLowestVisibleKey (12 * keyOctave - 12);
                owner.showReadouts();
                return true;
            }
            if (c == 'c' || c == 'v')
            {
                // The slider clamps to its range: V at 120 gives 127, and C from there gives 117.
                owner.velocity.setValue (owner.velocity.getValue() + (c == 'v' ? 10 : -10));
                return true;
            }
        }
        return owner.onOtherKey != nullptr && owner.onOtherKey (key);
    }

    // The computer keys play at KEY VEL; a click keeps its place's velocity.
    bool keyStateChanged (bool isKeyDown) override
    {
        // The framework takes this value as the computer keys' velocity and as a factor on a
        // click's, so it is KEY VEL only during the call. Left at 64 / 127, a full-velocity click
        // would come out at 64.
        setVelocity ((float) owner.velocity.getValue() / 127.0f, true);
        const auto used = juce::MidiKeyboardComponent::keyStateChanged (isKeyDown);
        setVelocity (1.0f, true);
        return used;
    }

    void focusGained (FocusChangeType) override { owner.showReadouts(); }
    void focusLost (FocusChangeType how) override
    {
        // The base call releases the notes the letters still hold, as their key-up may no longer
        // arrive here.
        juce::MidiKeyboardComponent::focusLost (how);
        owner.showReadouts();
    }

    // The notes the computer keys play, A to ;.
    bool isOnComputerKeys (int note) const noexcept { return note >= 12 * keyOctave && note <= 12 * keyOctave + 16; }

private:
    // The keys the letters play carry a short gold bar at their foot.
    void drawWhiteNote (int note, juce::Graphics& g, juce::Rectangle<float> area, bool isDown, bool isOver,
                        juce::Colour line, juce::Colour text) override
    {
        juce::MidiKeyboardComponent::drawWhiteNote (note, g, area, isDown, isOver, line, text);
        if (isOnComputerKeys (note))
            markFoot (g, area, 5.0f);
    }

    void drawBlackNote (int note, juce::Graphics& g, juce::Rectangle<float> area, bool isDown, bool isOver,
                        juce::Colour fill) override
    {
        juce::MidiKeyboardComponent::drawBlackNote (note, g, area, isDown, isOver, fill);
        if (isOnComputerKeys (note))
            markFoot (g, area, 4.0f);
    }

    // The bar takes the middle half of the key and ends 2 pixels above its bottom: a white key 18
    // wide with a lift of 5 gets a bar 9 wide and 3 high.
    void markFoot (juce::Graphics& g, juce::Rectangle<float> key, float lift) const
    {
        g.setColour (hasKeyboardFocus (false) ? theme::goldC : theme::goldDim.withAlpha (0.6f));
        g.fillRect (key.reduced (key.getWidth() * 0.25f, 0.0f).removeFromBottom (lift).withTrimmedBottom (2.0f));
    }

    juce::String getWhiteNoteText (int note) override
    {
        return note % 12 == 0 ? paramtext::noteName ((float) note) : juce::String();
    }

    OnScreenKeyboard& owner;
    int keyOctave = rootOctave;
};

OnScreenKeyboard::OnScreenKeyboard (juce::MidiMessageCollector& d) : destination (d)
{
    setLookAndFeel (&lookAndFeel);
    // Created before showReadouts() runs below, which reads the octave and focus from it.
    keys = std::make_unique<Keys> (*this);
    addAndMakeVisible (*keys);

    velocity.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
    velocity.setRange (1.0, 127.0, 1.0);
    velocity.setValue (100.0, juce::dontSendNotification);
    velocity.setDoubleClickReturnValue (true, 100.0);
    // A click on the knob does not give it the keyboard focus, so the letters can go on playing
    // while it is turned.
    velocity.setWantsKeyboardFocus (false);
    velocity.setTooltip ("Velocity of the computer keys (C softer, V louder); a click plays by its place on the key");
    theme::styleHeaderKnob (velocity, theme::pink, juce::Slider::TextBoxBelow, 40, 14);
    velocity.setTitle ("key velocity");
    addAndMakeVisible (velocity);

    velocityCaption.setText ("KEY VEL", juce::dontSendNotification);
    theme::styleHeaderCaption (velocityCaption);
    addAndMakeVisible (velocityCaption);

    for (auto* readout : { &lastReadout, &octaveReadout })
    {
        readout->setFont (theme::mono (12.0f));
        readout->setColour (juce::Label::textColourId, theme::paper);
        readout->setJustificationType (juce::Justification::centredLeft);
        addAndMakeVisible (*readout);
    }

    theme::styleToolButton (hideButton);
    hideButton.setWantsKeyboardFocus (false);
    hideButton.setTooltip ("Hide the keyboard (Options shows it again)");
    hideButton.onClick = [this] {
        if (onHide != nullptr)
            onHide();
    };
    addAndMakeVisible (hideButton);

    state.addListener (this);
    showReadouts();
}

OnScreenKeyboard::~OnScreenKeyboard()
{
    // The note-offs go out while this still listens to the state; after removeListener() a held
    // note would get none. Keys is destroyed while the state it is attached to still exists.
    releaseAll();
    state.removeListener (this);
    keys = nullptr;
    setLookAndFeel (nullptr);
}

void OnScreenKeyboard::releaseAll()
{
    // Channel 0 stands for all sixteen. Only notes that are down reach handleNoteOff(), so a
    // second call sends nothing.
    state.allNotesOff (0);
}

// Runs for clicks and letters alike. It sets labels, so the state may only be fed on the message
// thread.
void OnScreenKeyboard::handleNoteOn (juce::MidiKeyboardState*, int channel, int note, float v)
{
    lastNoteVelocity = midiVelocity (v);
    send (juce::MidiMessage::noteOn (channel, note, (juce::uint8) lastNoteVelocity));
    showReadouts();
}

void OnScreenKeyboard::handleNoteOff (juce::MidiKeyboardState*, int channel, int note, float)
{
    send (juce::MidiMessage::noteOff (channel, note, (juce::uint8) 0));
}

// Stamped with the time now, as a MIDI input's messages are, so the audio callback places it
// in the block it reads next.
void OnScreenKeyboard::send (const juce::MidiMessage& message)
{
    // The counter runs in milliseconds, while the collector expects seconds.
    destination.addMessageToQueue (juce::MidiMessage (message, juce::Time::getMillisecondCounterHiRes() * 0.001));
}

// The last note's velocity, and the notes the letters play: gold while they play them (the
// keyboard has the focus), faint while the letters are the editor's.
void OnScreenKeyboard::showReadouts()
{
    lastReadout.setText ("VEL " + (lastNoteVelocity > 0 ? juce::String (lastNoteVelocity) : juce::String ("-")),
                         juce::dontSendNotification);
    // Octave 3 gives 36 to 52, the same span isOnComputerKeys() marks on the keys.
    const auto low = 12 * keys->octave();
    octaveReadout.setText ("KEYS " + paramtext::noteName ((float) low) + "-" + paramtext::noteName ((float) (low + 16)),
                           juce::dontSendNotification);
    octaveReadout.setColour (juce::Label::textColourId, keys->hasKeyboardFocus (false) ? theme::goldC : theme::ink40);
    repaint();
    keys->repaint();
}

void OnScreenKeyboard::paint (juce::Graphics& g)
{
    g.fillAll (theme::window);
    theme::drawPanelFrame (g, getLocalBounds().toFloat().reduced (3.0f), 38, 2.0f, 0.3f);
    // Lit while the computer keys play the keyboard.
    if (keys->hasKeyboardFocus (false))
        theme::drawFocusMark (g, keys->getBounds().toFloat().expanded (2.0f));
}

void OnScreenKeyboard::resized()
{
    // At the declared height of 92 the margins leave 80, and the controls 76 after their own
    // inset; the rows of 22, 22 and 24 take 68 of it. The keys start at x = 6 + 150 + 6 = 162.
    auto area = getLocalBounds().reduced (margin);
    auto controls = area.removeFromLeft (controlsWidth);
    keys->setBounds (area.withTrimmedLeft (margin));

    controls.reduce (4, 2);
    auto knob = controls.removeFromLeft (56);
    velocityCaption.setBounds (knob.removeFromTop (14));
    velocity.setBounds (knob);
    controls.removeFromLeft (4);
    lastReadout.setBounds (controls.removeFromTop (22));
    octaveReadout.setBounds (controls.removeFromTop (22));
    hideButton.setBounds (controls.removeFromTop (24).withTrimmedTop (2).withWidth (60));
}
