/*
 * Saves the live parameter tree as a binary stream and restores it from one; a tree with another
 * root type changes nothing.
 */
#include "processor/PluginProcessor.h"

void OrrinthProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    juce::MemoryOutputStream stream (destData, false);
    parameters.copyState().writeToStream (stream);
}

void OrrinthProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    // A negative size becomes 0, since the cast alone would make it huge.
    auto tree = juce::ValueTree::readFromData (data, (size_t) juce::jmax (0, sizeInBytes));
    if (! tree.hasType (parameters.state.getType()))
        return;
    parameters.replaceState (tree);
    activeSlots.store (getActiveSlots());
    sendChangeMessage();
}
