#pragma once

#include "editor/widgets/Knob.h"
#include "editor/widgets/PrimaryButton.h"
#include "generate/GeneratorSettings.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

// A layer made from nothing, called out from a slot's waveform box: its kind and the kind's
// controls. Every change is heard at once (onPreview, once the control settles); GENERATE
// hands the settings on (onGenerate). Message thread.
class GeneratePanel : public juce::Component,
                      private juce::Timer
{
public:
    GeneratePanel (const juce::String& slotName, const generate::Settings& start);
    ~GeneratePanel() override;

    static constexpr int width = 420, height = 262;
    // A change is heard once no other change followed it for this long: a knob's drag is
    // heard where it rests, not at every step on the way.
    static constexpr int settleMs = 120;

    std::function<void (const generate::Settings&)> onPreview;
    std::function<void (const generate::Settings&)> onGenerate;

    const generate::Settings& settings() const noexcept { return chosen; }
    // Sets one control as the producer would (held to its range), and previews at once.
    void setControl (const juce::String& id, float value);
    void setKind (generate::Kind);
    // Hears a change still waiting to settle, now.
    void previewNow();

    juce::ComboBox& getKindBox() noexcept { return kindBox; }
    Knob& getKnob (int index) noexcept { return knobs[(size_t) index]; }
    juce::ComboBox& getChoiceBox (int index) noexcept { return choices[(size_t) index]; }
    juce::TextButton& getGenerateButton() noexcept { return generateButton; }

    void paint (juce::Graphics&) override;
    void resized() override;

private:
    void show();
    void controlChanged (int index);
    void changed();
    void timerCallback() override;

    const juce::String slotName;
    generate::Settings chosen;
    juce::ComboBox kindBox;
    std::array<Knob, generate::maxControls> knobs;
    std::array<juce::ComboBox, generate::maxControls> choices;
    std::array<juce::Label, generate::maxControls> captions;
    juce::Label nameLabel;
    controls::TextButton generateButton { "GENERATE" };
    bool showing = false; // true while show() sets the widgets: their callbacks are not changes
};
