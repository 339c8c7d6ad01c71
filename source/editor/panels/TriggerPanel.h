#pragma once

#include "editor/widgets/Knob.h"
#include "editor/widgets/PrimaryButton.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <memory>

class OrrinthProcessor;

// The trigger, inside PLAY's panel: TRIGGER on or off, LEARN, a light for each hit, ALIGN, the input's
// band level over the last seconds with the threshold line and each hit marked (its height the
// hit's velocity), and the settings as house knobs, each bound to its parameter. Message thread.
class TriggerPanel : public juce::Component, private juce::Timer
{
public:
    explicit TriggerPanel (OrrinthProcessor&);
    ~TriggerPanel() override;

    static constexpr int height = 214;

    enum KnobIndex { threshold, sensitivity, retrigger, band, dynamics, minVelocity, inputMix, numKnobs };
    Knob& getKnob (int index) { return knobs[(size_t) index]; }
    juce::ToggleButton& getOnToggle() noexcept { return onToggle; }
    juce::ToggleButton& getAlignToggle() noexcept { return alignToggle; }
    juce::TextButton& getLearnButton() noexcept { return learnButton; }
    // Whether the hit light is lit, and how many hits the history holds.
    bool isHitLit() const noexcept { return litFrames > 0; }
    int markedHits() const noexcept;
    // The area the level history is drawn in, in this component's coordinates.
    juce::Rectangle<int> historyArea() const noexcept { return history; }
    // The height in the history (from its top) the threshold line is drawn at.
    float thresholdY() const noexcept;

    void paint (juce::Graphics&) override;
    void resized() override;

private:
    void timerCallback() override;
    float levelY (float decibels) const noexcept;

    OrrinthProcessor& processor;
    std::array<Knob, numKnobs> knobs;
    std::array<juce::Label, numKnobs> captions;
    controls::ToggleButton onToggle { "TRIGGER" }, alignToggle { "ALIGN" };
    controls::TextButton learnButton { "LEARN" };
    juce::Rectangle<int> history, light;

    // The last seconds, one point per timer tick: the band level (dB) and the hit played in it
    // (its velocity, or below zero for none).
    static constexpr int points = 120;
    std::array<float, points> levels {}, marks {};
    int newest = 0, seenHits = 0, litFrames = 0;

    std::array<std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment>, numKnobs> knobAttachments;
    std::unique_ptr<juce::AudioProcessorValueTreeState::ButtonAttachment> onAttachment, alignAttachment;
};
