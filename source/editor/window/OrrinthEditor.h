#pragma once

#include "editor/theme/FocusMarks.h"
#include "editor/widgets/OrrinthLookAndFeel.h"
#include "editor/window/EditorLimits.h"
#include "editor/window/EditorSizeMemory.h"
#include "editor/window/OrrinthContent.h"

#include <juce_audio_processors/juce_audio_processors.h>

class OrrinthProcessor;

// What the host shows: one content laid out at the design size of 820 x 780 and scaled
// uniformly, and centred, into whatever size the window has. The window resizes from its
// corner at the design's aspect ratio, and opens at the size the user last gave it.
class OrrinthEditor : public juce::AudioProcessorEditor
{
public:
    explicit OrrinthEditor (OrrinthProcessor&);
    ~OrrinthEditor() override;

    void paint (juce::Graphics&) override;
    void resized() override;

    OrrinthContent& getContent() noexcept { return content; }

private:
    OrrinthProcessor& processorRef;
    focusmarks::Watch focusWatch { *this }; // a mouse press anywhere in it hides the focus marks
    OrrinthLookAndFeel lookAndFeel;
    OrrinthContent content;
    EditorSizeMemory sizeMemory;
    EditorLimits limits { *this };
    bool opened = false; // resizes from then on are the user's (or the host's window), and remembered

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OrrinthEditor)
};
