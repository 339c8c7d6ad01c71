#include "persistence/ElixirFile.h"

#include "persistence/Folders.h"

namespace
{
constexpr int mostCandidates = 32;
constexpr int streamBufferBytes = 32768;

// Reads the header back: the writer rewrites it as it closes, and a failure there would
// otherwise pass unseen.
bool holdsWholeElixir (const juce::File& file, int numSamples)
{
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatReader> reader (wav.createReaderFor (new juce::FileInputStream (file), true));
    return reader != nullptr && reader->lengthInSamples == numSamples && reader->numChannels == 2
           && reader->bitsPerSample == 24;
}

// Writes a new 24-bit stereo WAV; on any failure the partly written file is deleted.
bool writeWav24 (const juce::File& file, const juce::AudioBuffer<float>& buffer, double rate)
{
    auto stream = std::make_unique<juce::FileOutputStream> (file, streamBufferBytes);
    auto* raw = stream.get();
    if (! stream->openedOk())
    {
        stream.reset();
        file.deleteFile();
        return false;
    }

    std::unique_ptr<juce::AudioFormatWriter> writer (juce::WavAudioFormat().createWriterFor (stream.get(), rate, 2, 24, {}, 0));
    if (writer == nullptr)
    {
        stream.reset();
        file.deleteFile();
        return false;
    }
    stream.release(); // the writer owns it now

    auto ok = writer->writeFromAudioSampleBuffer (buffer, 0, buffer.getNumSamples()) && writer->flush();
    if (ok)
    {
        // The writer's flush does not report the stream's own failures; the stream does.
        raw->flush();
        ok = raw->getStatus().wasOk();
    }
    writer.reset();

    if (ok && holdsWholeElixir (file, buffer.getNumSamples()))
        return true;
    file.deleteFile();
    return false;
}
} // namespace

namespace persistence
{
juce::String elixirFileName (const juce::String& stamp, int suffix)
{
    return "Elixir_" + stamp + "_" + juce::String::toHexString (suffix).paddedLeft ('0', 4) + ".wav";
}

// Every cook adds a file and none is ever overwritten: the name carries the second it was
// written and a random suffix, drawn again while it collides.
juce::String writeNewElixir (const juce::File& folder, const juce::AudioBuffer<float>& buffer, double rate, juce::Random& random)
{
    if (folder.createDirectory().failed())
        return {};

    const auto stamp = juce::Time::getCurrentTime().formatted ("%Y%m%d-%H%M%S");
    for (int candidate = 0; candidate < mostCandidates; ++candidate)
    {
        const auto file = folder.getChildFile (elixirFileName (stamp, random.nextInt (65536)));
        if (! file.exists())
            return writeWav24 (file, buffer, rate) ? file.getFullPathName() : juce::String();
    }
    return {};
}
} // namespace persistence
