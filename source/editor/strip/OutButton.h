#pragma once

#include "editor/widgets/PrimaryButton.h"

#include <juce_audio_processors/juce_audio_processors.h>

class OrrinthProcessor;

// A strip's OUT: which output the layer plays on (MAIN, OWN, BOTH), shown as the route's word;
// a click steps to the next route as one gesture (one undo step), and the word follows the
// parameter however it changes. Message thread.
class OutButton : public controls::TextButton
{
public:
    OutButton (OrrinthProcessor&, int slot);

    // Whether the processor has outputs of the slots' own: without them every route plays in
    // the main mix, and the strip leaves OUT out.
    static bool offeredBy (const OrrinthProcessor&);

private:
    void clicked() override;
    void show (float value);

    const juce::String slotName;
    juce::ParameterAttachment attachment;
    float route = 0.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OutButton)
};
