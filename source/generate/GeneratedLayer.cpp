/*
 * Renders a generated layer into a slot and keeps it as a WAV named after its settings. An install
 * clamps the settings once, renders them, finds or writes the file, then hands audio and path to
 * the bank and marks the slot with the settings' text.
 */
#include "generate/GeneratedLayer.h"

#include "export/ExportFile.h"
#include "slots/SlotBank.h"

namespace generate
{
juce::String fileNameFor (const Settings& settings)
{
    const auto s = settings.clamped();
    // The hash covers every control, since layers of the same kind and main frequency share the
    // readable part of the name.
    const auto hash = (juce::uint64) s.toText().hashCode64();
    return s.layerName() + " " + juce::String::toHexString ((juce::int64) (hash & 0xffffffffu)).paddedLeft ('0', 8)
           + ".wav";
}

bool writeLayerFile (const juce::File& target, const juce::AudioBuffer<float>& audio)
{
    ExportOptions asIs;
    asIs.depth = ExportOptions::Depth::float32;
    asIs.mono = true;
    return exportfile::write (target, audio, sampleRate, asIs);
}

juce::File keepInFolder (const Settings& settings, const juce::AudioBuffer<float>& audio, const juce::File& folder)
{
    const auto target = folder.getChildFile (fileNameFor (settings));
    if (target.existsAsFile() && target.getSize() > 0)
        return target;
    if (! folder.createDirectory().wasOk())
        return {};
    return writeLayerFile (target, audio) ? target : juce::File();
}

bool installInto (SlotBank& bank, int slot, const Settings& given, const juce::File& folder)
{
    const auto settings = given.clamped();
    auto audio = render (settings);
    const auto file = folder == juce::File() ? juce::File() : keepInFolder (settings, audio, folder);
    // A file that is unwanted or could not be written only leaves the path empty; the install goes
    // on from memory.
    if (! bank.installAudio (slot, std::move (audio), sampleRate, settings.layerName(),
                             file == juce::File() ? juce::String() : file.getFullPathName()))
        return false;
    bank.markGenerated (slot, settings.toText());
    return true;
}
} // namespace generate
