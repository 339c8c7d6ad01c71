#include "persistence/ElixirFile.h"

#include "export/ExportFile.h"

namespace persistence
{
juce::String elixirFileName (const juce::String& stamp, int suffix)
{
    return exportnames::fromPattern (ExportOptions::defaultPattern, stamp, suffix, 0, {}) + ".wav";
}

// Every cook adds a file and none is ever overwritten: the name carries the second it was
// written and a random suffix, drawn again while it collides.
juce::String writeNewElixir (const juce::File& folder, const juce::AudioBuffer<float>& buffer, double rate, juce::Random& random)
{
    const auto stamp = juce::Time::getCurrentTime().formatted ("%Y%m%d-%H%M%S");
    const auto file = exportfile::writeNew (folder, [&] (int) { return elixirFileName (stamp, random.nextInt (65536)); },
                                            buffer, rate, ExportOptions());
    return file == juce::File() ? juce::String() : file.getFullPathName();
}
} // namespace persistence
