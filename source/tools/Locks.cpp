#include "processor/PluginProcessor.h"

namespace
{
juce::Identifier lockProperty (const juce::String& key, int slot)
{
    return "lock_" + key + juce::String (slot);
}
} // namespace

bool OrrinthProcessor::isLocked (const juce::String& key, int slot) const
{
    return (bool) parameters.state.getProperty (lockProperty (key, slot), false);
}

void OrrinthProcessor::setLocked (const juce::String& key, int slot, bool locked)
{
    parameters.state.setProperty (lockProperty (key, slot), locked, nullptr);
}

// Every programmatic write is one complete host gesture, so recorded automation shows
// each tool edit as a single step.
void OrrinthProcessor::setParamValue (const juce::String& id, float value)
{
    auto* p = parameters.getParameter (id);
    if (p == nullptr)
        return;
    p->beginChangeGesture();
    p->setValueNotifyingHost (p->convertTo0to1 (value));
    p->endChangeGesture();
}
