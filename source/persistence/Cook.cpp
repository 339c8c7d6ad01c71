#include "persistence/ElixirShaping.h"
#include "persistence/RecipeValues.h"
#include "processor/PluginProcessor.h"

#include <cmath>

namespace
{
constexpr float quietestPeak = 0.000001f;
} // namespace

double OrrinthProcessor::cookLengthSamples (double rate) const
{
    const auto ruled = computeCutoffSamples (rate);
    // A Base that counts but cannot sound (offset past its end, too short, empty region)
    // rules a length of 0. Live hits then simply go uncut; a cook would have no length at
    // all, though other layers are heard, so it asks them as if the Base did not count.
    if (ruled > 0 || ! countsForLength (0))
        return ruled;
    return longestLayerSamples (rate);
}

bool OrrinthProcessor::cook()
{
    const auto rate = hostSampleRate > 0 && std::isfinite (hostSampleRate) ? hostSampleRate : 44100.0;

    const auto ruled = cookLengthSamples (rate);
    if (! (ruled > 0))
    {
        cookStatus = (int) CookStatus::empty;
        return false;
    }

    juce::AudioBuffer<float> elixir (2, persistence::elixirLength (ruled, rate));
    elixir.clear();
    for (int slot = 0; slot < getActiveSlots(); ++slot)
        if (slotNames[(size_t) slot].isNotEmpty() && param (SlotKey::mix, slot) > 0.05f && param (SlotKey::mute, slot) < 0.5f)
            renderSlotStereoInto (elixir, slot, rate);

    elixir.applyGain (masterValue());
    persistence::fadeElixirTail (elixir, rate);

    if (persistence::limitElixirPeak (elixir) < quietestPeak)
    {
        cookStatus = (int) CookStatus::silent;
        return false;
    }

    const auto path = writeElixirFile (elixir, rate);
    if (path.isEmpty())
    {
        cookStatus = (int) CookStatus::writeFailed;
        return false;
    }

    const auto number = [this]
    {
        // A host may be saving the recipe on another thread right now.
        const juce::ScopedLock lock (recipeLock);
        const auto n = persistence::elixirCountOf (parameters.state) + 1;
        parameters.state.setProperty (persistence::elixirCountProperty, n, nullptr);
        return n;
    }();
    elixirName = "ELIXIR #" + juce::String (number);
    elixirPath = path;
    computePeaks (elixir, elixirPeaks);
    cookStatus = (int) CookStatus::ok;
    sendChangeMessage();
    return true;
}

juce::String OrrinthProcessor::getCookStatusMessage() const
{
    switch ((CookStatus) cookStatus)
    {
        case CookStatus::writeFailed: return "(!) could not write the kick to " + getElixirFolder().getFullPathName();
        case CookStatus::silent:      return "(!) nothing to hear: every layer is muted, at zero, or trimmed to silence";
        case CookStatus::empty:       return "(!) the cauldron is empty; add ingredients first";
        case CookStatus::ok:          break;
    }
    return {};
}
