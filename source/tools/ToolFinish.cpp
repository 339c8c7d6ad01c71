#include "processor/PluginProcessor.h"

// Every tool ends the same way: the phase line reflects the new stack and the editor hears of it.
void OrrinthProcessor::finishTool()
{
    updatePhaseStatus();
    sendChangeMessage();
}
