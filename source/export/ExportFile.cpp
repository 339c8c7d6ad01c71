#include "export/ExportFile.h"

#include <cmath>

namespace exportfile
{
namespace
{
constexpr int streamBufferBytes = 32768;
constexpr double sixteenBitSteps = 32768.0;

// Reads the header back: the writers rewrite it as they close, and a failure there would
// otherwise pass unseen.
bool holdsWholeKick (const juce::File& file, const juce::AudioBuffer<float>& buffer, const ExportOptions& options)
{
    const auto format = formatFor (options.format);
    // With true as the second argument the codec deletes the stream itself when it cannot read the
    // file; otherwise the reader owns it.
    std::unique_ptr<juce::AudioFormatReader> reader (format->createReaderFor (new juce::FileInputStream (file), true));
    return reader != nullptr && reader->lengthInSamples == buffer.getNumSamples()
           && (int) reader->numChannels == buffer.getNumChannels() && (int) reader->bitsPerSample == options.bitsPerSample();
}

bool writeInto (const juce::File& file, const juce::AudioBuffer<float>& buffer, double rate, const ExportOptions& options)
{
    auto stream = std::make_unique<juce::FileOutputStream> (file, streamBufferBytes);
    // The stream's status is still needed once the writer owns the stream, so a plain pointer is
    // kept; it dangles as soon as the writer is reset.
    auto* raw = stream.get();
    if (! stream->openedOk())
        return false;

    const auto format = formatFor (options.format);
    std::unique_ptr<juce::AudioFormatWriter> writer (format->createWriterFor (stream.get(), rate, (unsigned int) buffer.getNumChannels(),
                                                                              options.bitsPerSample(), {}, 0));
    if (writer == nullptr)
        return false;
    stream.release(); // the writer owns it now

    // Only the WAV writer can flush midway (the others answer false and finish as they close);
    // the stream reports its own failures either way.
    auto ok = writer->writeFromAudioSampleBuffer (buffer, 0, buffer.getNumSamples())
              && (options.format != ExportOptions::Format::wav || writer->flush());
    if (ok)
    {
        // Pushes out what the stream still buffers, so that a full disk shows in the status read
        // next.
        raw->flush();
        ok = raw->getStatus().wasOk();
    }
    // Closing completes the header and frees the file, so it has to come before the read-back.
    writer.reset();
    return ok && holdsWholeKick (file, buffer, options);
}
} // namespace

std::unique_ptr<juce::AudioFormat> formatFor (ExportOptions::Format format)
{
    switch (format)
    {
        case ExportOptions::Format::aiff: return std::make_unique<juce::AiffAudioFormat>();
        case ExportOptions::Format::flac: return std::make_unique<juce::FlacAudioFormat>();
        case ExportOptions::Format::wav:  break;
    }
    return std::make_unique<juce::WavAudioFormat>();
}

bool write (const juce::File& target, const juce::AudioBuffer<float>& buffer, double rate, const ExportOptions& options)
{
    if (options.problem().isNotEmpty() || buffer.getNumSamples() <= 0 || target.exists()
        || target.getParentDirectory().createDirectory().failed())
        return false;

    const auto part = target.getSiblingFile ("." + target.getFileName() + ".part-"
                                             + juce::String::toHexString (juce::Random::getSystemRandom().nextInt()));
    // The target is looked for again because encoding takes time and moveFileTo would replace a
    // file that appeared meanwhile.
    const auto ok = writeInto (part, buffer, rate, options) && ! target.exists() && part.moveFileTo (target);
    if (! ok)
        part.deleteFile();
    return ok;
}

juce::File writeNew (const juce::File& folder, const std::function<juce::String (int)>& nameFor,
                     const juce::AudioBuffer<float>& buffer, double rate, const ExportOptions& options)
{
    constexpr int mostCandidates = 32;
    if (folder.createDirectory().failed())
        return {};
    for (int candidate = 0; candidate < mostCandidates; ++candidate)
    {
        const auto file = folder.getChildFile (nameFor (candidate));
        // Only a taken name moves the search on. A failed write on a free name ends it, since
        // another name would hardly help on a full or read-only disk.
        if (! file.exists())
            return write (file, buffer, rate, options) ? file : juce::File();
    }
    return {};
}

float unclippedPeak (const ExportOptions& options)
{
    // Three steps of room: the gain's float rounding, the writer's rounding down of negative
    // values, and at 16 bits the dither's step.
    switch (options.depth)
    {
        case ExportOptions::Depth::int16:   return (float) ((sixteenBitSteps - 3.0) / sixteenBitSteps);
        case ExportOptions::Depth::int24:   return (float) ((8388608.0 - 3.0) / 8388608.0);
        case ExportOptions::Depth::float32: break;
    }
    return 1.0f;
}

void ditherTo16Bits (juce::AudioBuffer<float>& buffer, juce::int64 seed)
{
    juce::Random random (seed);
    // The largest positive 16-bit step, 32767 / 32768. A sample of 1.0 rounds to about step 32768
    // and is brought back to 32767; the negative side stops at -32767 to match.
    const auto top = (sixteenBitSteps - 1.0) / sixteenBitSteps;
    for (int c = 0; c < buffer.getNumChannels(); ++c)
    {
        auto* data = buffer.getWritePointer (c);
        for (int i = 0; i < buffer.getNumSamples(); ++i)
        {
            // The difference of two uniform draws: triangular over -1..1 steps, its error free
            // of the signal, so a fading tail turns into faint noise rather than distortion.
            const auto tpdf = (double) random.nextFloat() - (double) random.nextFloat();
            const auto steps = std::round ((double) data[i] * sixteenBitSteps + tpdf);
            data[i] = (float) juce::jlimit (-top, top, steps / sixteenBitSteps);
        }
    }
}
} // namespace exportfile
