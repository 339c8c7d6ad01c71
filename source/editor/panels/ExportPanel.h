#pragma once

#include "editor/widgets/Knob.h"
#include "export/ExportOptions.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

// How the kick leaves the instrument, called out from the result page: format and depth, rate,
// channels, level (the cook's ceiling, normalised to a peak, or raw), the file name pattern,
// and the multisample's velocity steps and (in CHROMATIC) notes. Each change is kept at once
// for every instance. Message thread.
class ExportPanel : public juce::Component
{
public:
    // hostRate names what HOST means; chromatic and root say whether the note range applies and
    // what it defaults to.
    ExportPanel (const ExportOptions&, double hostRate, bool chromatic, int root);
    ~ExportPanel() override;

    static constexpr int width = 440, height = 318;

    // After every change, with the options as they now stand.
    std::function<void (const ExportOptions&)> onChange;

    const ExportOptions& options() const noexcept { return chosen; }

    juce::ComboBox& getFormatBox() noexcept { return formatBox; }
    juce::ComboBox& getRateBox() noexcept { return rateBox; }
    juce::ComboBox& getChannelsBox() noexcept { return channelsBox; }
    juce::ComboBox& getLevelBox() noexcept { return levelBox; }
    Knob& getPeakKnob() noexcept { return peakKnob; }
    juce::TextEditor& getNameEditor() noexcept { return nameEditor; }
    juce::ComboBox& getStepsBox() noexcept { return stepsBox; }
    juce::ComboBox& getLowNoteBox() noexcept { return lowNoteBox; }
    juce::ComboBox& getHighNoteBox() noexcept { return highNoteBox; }

    void paint (juce::Graphics&) override;
    void resized() override;

private:
    void show (const ExportOptions&);
    int rangeEnd (const ExportOptions&, bool low) const; // the note a range box shows for the options
    void changed();

    ExportOptions chosen;
    bool chromatic;
    int root;
    juce::ComboBox formatBox, rateBox, channelsBox, levelBox, stepsBox, lowNoteBox, highNoteBox;
    Knob peakKnob;
    juce::TextEditor nameEditor;
    juce::Label captions[7];
};
