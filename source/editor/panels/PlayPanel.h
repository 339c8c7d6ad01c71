#pragma once

#include "editor/panels/TriggerPanel.h"
#include "editor/widgets/Knob.h"
#include "editor/widgets/PrimaryButton.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <functional>
#include <memory>

class OrrinthProcessor;

// How notes play the whole kick, opened from PLAY in the header: the note mode (ONE-SHOT or
// CHROMATIC) and its root, humanize with its amounts and seed, the gate and its release, then
// the engine that plays it (the clean engine or the designed one) and the clean engine's safety
// limiter; below them the trigger, which plays it from a recorded kick instead. Each control is
// bound to its parameter, as the header's knobs are. Message thread.
class PlayPanel : public juce::Component
{
public:
    explicit PlayPanel (OrrinthProcessor&);
    ~PlayPanel() override;

    // Room for the trigger's seven knob columns inside the margins; how notes play (three rows
    // and the engine's switches) above its section.
    static constexpr int width = 462, notesHeight = 308, height = notesHeight + TriggerPanel::height;

    // After one of the three switches was clicked (the header's PLAY shows whether any is on).
    std::function<void()> onSwitch;

    enum KnobIndex { root, humanLevel, humanStart, humanTune, humanSeed, gateRelease, numKnobs };
    Knob& getKnob (int index) { return knobs[(size_t) index]; }
    juce::ToggleButton& getChromaticToggle() noexcept { return chromaticToggle; }
    juce::ToggleButton& getHumanizeToggle() noexcept { return humanizeToggle; }
    juce::ToggleButton& getGateToggle() noexcept { return gateToggle; }
    TriggerPanel& getTriggerPanel() noexcept { return triggerPanel; }
    juce::ToggleButton& getCleanEngineToggle() noexcept { return cleanToggle; }
    juce::ToggleButton& getSafetyToggle() noexcept { return safetyToggle; }

    void paint (juce::Graphics&) override;
    void resized() override;

private:
    std::array<Knob, numKnobs> knobs;
    std::array<juce::Label, numKnobs> captions;
    controls::ToggleButton chromaticToggle { "CHROMATIC" }, humanizeToggle { "HUMANIZE" }, gateToggle { "GATE" };
    TriggerPanel triggerPanel;
    controls::ToggleButton cleanToggle { "CLEAN ENGINE" }, safetyToggle { "SAFETY LIMITER" };

    // Declared after the controls they bind, so they are destroyed first.
    std::array<std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment>, numKnobs> knobAttachments;
    std::array<std::unique_ptr<juce::AudioProcessorValueTreeState::ButtonAttachment>, 5> toggleAttachments;
};
