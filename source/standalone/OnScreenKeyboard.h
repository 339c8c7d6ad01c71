#pragma once

#include "editor/widgets/OrrinthLookAndFeel.h"

#include <juce_audio_utils/juce_audio_utils.h>

#include <functional>

// The Standalone's keyboard under the editor, for playing the instrument without MIDI hardware.
// Its notes go where a MIDI input's go (the player's message collector, read by the audio
// callback), note-on and note-off alike. A click plays at the velocity of its place on the key,
// soft at the top and loud at the bottom; the computer keys play at KEY VEL. The computer keys
// are the keyboard's only while it has the keyboard focus (a click on it gives it): A W S E D F
// T G Y H U J K O L P ; play an octave and a half from C, Z and X move it an octave down or up,
// C and V take KEY VEL down or up. Every other key (Space, Ctrl+Z, Return, the arrows) goes to
// the editor as a click in it would have sent it there, and Tab hands the focus back to the
// editor. Message thread.
class OnScreenKeyboard : public juce::Component, private juce::MidiKeyboardState::Listener
{
public:
    static constexpr int height = 92;

    // Message thread. The collector outlives the keyboard.
    explicit OnScreenKeyboard (juce::MidiMessageCollector& destination);
    ~OnScreenKeyboard() override;

    // Message thread: every note still held is let go (sent as note-offs).
    void releaseAll();

    // Called on the message thread with a key the keyboard does not play; true when it was used.
    std::function<bool (const juce::KeyPress&)> onOtherKey;
    // Called on the message thread when HIDE is clicked.
    std::function<void()> onHide;

    // Message thread.
    void paint (juce::Graphics&) override;
    // Message thread.
    void resized() override;

private:
    class Keys;

    void handleNoteOn (juce::MidiKeyboardState*, int channel, int note, float velocity) override;
    void handleNoteOff (juce::MidiKeyboardState*, int channel, int note, float velocity) override;
    void send (const juce::MidiMessage&);
    void showReadouts();

    juce::MidiMessageCollector& destination;
    OrrinthLookAndFeel lookAndFeel;
    juce::MidiKeyboardState state;
    std::unique_ptr<Keys> keys;
    juce::Slider velocity;
    juce::Label velocityCaption, lastReadout, octaveReadout;
    juce::TextButton hideButton { "HIDE" };
    int lastNoteVelocity = 0;

    JUCE_DECLARE_NON_COPYABLE (OnScreenKeyboard)
};
