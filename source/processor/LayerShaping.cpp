#include "processor/PluginProcessor.h"

#include <cmath>

double OrrinthProcessor::tuneMultiplier (int slot) const
{
    return std::pow (2.0, (double) param (SlotKey::tune, slot) / 12.0);
}
