#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

class OrrinthProcessor;

// Message thread: the window a host shows for the processor. Declared here for the adapter,
// defined beside the editor, so the adapter never includes the editor's headers.
juce::AudioProcessorEditor* createOrrinthEditor (OrrinthProcessor&);
