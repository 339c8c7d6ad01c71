/*
 * Sets up a knob and its caption in one call, then hands the parameter binding to the caller.
 */
#include "editor/widgets/BoundKnob.h"

#include "editor/theme/Theme.h"
#include "editor/widgets/KnobDefault.h"

std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment>
    bindPanelKnob (juce::Component& parent, Knob& knob, juce::Label& caption, juce::AudioProcessorValueTreeState& tree,
                   const char* id, const char* captionText, double step, const char* tip, juce::Colour colour)
{
    theme::styleHeaderKnob (knob, colour, juce::Slider::TextBoxBelow, 58, 16);
    knob.setStep (step);
    // The id must name a parameter in the tree, since the lookup gives null otherwise; 100 is the
    // longest name asked for.
    knob.setTitle (tree.getParameter (id)->getName (100));
    knob.setTooltip (tip);
    parent.addAndMakeVisible (knob);
    auto attachment = std::make_unique<juce::AudioProcessorValueTreeState::SliderAttachment> (tree, id, knob);
    returnToDefaultOnDoubleClick (knob, *tree.getParameter (id));

    caption.setText (captionText, juce::dontSendNotification);
    theme::styleHeaderCaption (caption);
    parent.addAndMakeVisible (caption);
    // The caller has to keep this, as destroying it ends the binding.
    return attachment;
}
