#include "persistence/Cook.h"

#include "persistence/ElixirFile.h"
#include "persistence/ElixirShaping.h"
#include "persistence/Folders.h"

#include <cmath>

namespace
{
constexpr float quietestPeak = 0.000001f;
} // namespace

bool Cook::cook (const LayerRenderer& layers, int activeSlots, double hostRate, const std::function<int()>& nextNumber)
{
    const auto rate = hostRate > 0 && std::isfinite (hostRate) ? hostRate : 44100.0;

    const auto ruled = layers.cookLengthSamples (rate);
    if (! (ruled > 0))
    {
        lastStatus = Status::empty;
        return false;
    }

    juce::AudioBuffer<float> elixir (2, persistence::elixirLength (ruled, rate));
    elixir.clear();
    for (int slot = 0; slot < activeSlots; ++slot)
        if (layers.slotAudible (slot, activeSlots))
            layers.renderSlotStereoInto (elixir, slot, rate);

    elixir.applyGain (layers.params().master());
    persistence::fadeElixirTail (elixir, rate);

    if (persistence::limitElixirPeak (elixir) < quietestPeak)
    {
        lastStatus = Status::silent;
        return false;
    }

    const auto written = persistence::writeNewElixir (persistence::elixirFolder(), elixir, rate,
                                                      juce::Random::getSystemRandom());
    if (written.isEmpty())
    {
        lastStatus = Status::writeFailed;
        return false;
    }

    name = "ELIXIR #" + juce::String (nextNumber());
    path = written;
    SlotBank::computePeaks (elixir, peaks);
    lastStatus = Status::ok;
    return true;
}

juce::String Cook::statusMessage() const
{
    switch (lastStatus)
    {
        case Status::writeFailed: return "(!) could not write the kick to " + persistence::elixirFolder().getFullPathName();
        case Status::silent:      return "(!) nothing to hear: every layer is muted, at zero, or trimmed to silence";
        case Status::empty:       return "(!) the cauldron is empty; add ingredients first";
        case Status::ok:          break;
    }
    return {};
}

void Cook::present (const juce::String& elixirName, const juce::String& elixirPath, const juce::Array<float>& elixirPeaks)
{
    name = elixirName;
    path = elixirPath;
    peaks = elixirPeaks;
    lastStatus = Status::ok;
}

juce::String Cook::exportElixir() const
{
    return path.isNotEmpty() && juce::File (path).existsAsFile() ? path : juce::String();
}
