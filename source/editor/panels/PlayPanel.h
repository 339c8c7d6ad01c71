#pragma once

#include "editor/widgets/Knob.h"
#include "editor/widgets/PrimaryButton.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <functional>
#include <memory>

class OrrinthProcessor;

// How notes play the whole kick, opened from PLAY in the header: the note mode (ONE-SHOT or
// CHROMATIC) and its root, humanize with its amounts and seed, the gate and its release, and
// below them the engine that plays it (the clean engine or the designed one) and the clean
// engine's safety limiter. Each control is bound to its parameter, as the header's knobs are.
// Message thread.
class PlayPanel : public juce::Component
{
public:
    explicit PlayPanel (OrrinthProcessor&);
    ~PlayPanel() override;

    // Room for the switches' column and four knob columns (humanize's) inside the margins.
    static constexpr int width = 408, height = 308;

    // After one of the three switches was clicked (the header's PLAY shows whether any is on).
    std::function<void()> onSwitch;

    enum KnobIndex { root, humanLevel, humanStart, humanTune, humanSeed, gateRelease, numKnobs };
    Knob& getKnob (int index) { return knobs[(size_t) index]; }
    juce::ToggleButton& getChromaticToggle() noexcept { return chromaticToggle; }
    juce::ToggleButton& getHumanizeToggle() noexcept { return humanizeToggle; }
    juce::ToggleButton& getGateToggle() noexcept { return gateToggle; }
    juce::ToggleButton& getCleanEngineToggle() noexcept { return cleanToggle; }
    juce::ToggleButton& getSafetyToggle() noexcept { return safetyToggle; }

    void paint (juce::Graphics&) override;
    void resized() override;

private:
    std::array<Knob, numKnobs> knobs;
    std::array<juce::Label, numKnobs> captions;
    controls::ToggleButton chromaticToggle { "CHROMATIC" }, humanizeToggle { "HUMANIZE" }, gateToggle { "GATE" };
    controls::ToggleButton cleanToggle { "CLEAN ENGINE" }, safetyToggle { "SAFETY LIMITER" };

    // Declared after the controls they bind, so they are destroyed first.
    std::array<std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment>, numKnobs> knobAttachments;
    std::array<std::unique_ptr<juce::AudioProcessorValueTreeState::ButtonAttachment>, 5> toggleAttachments;
};
