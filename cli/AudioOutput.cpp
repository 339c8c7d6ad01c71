/*
 * Puts an audio buffer into a WAV file, replacing a file of that name and creating its folder when
 * needed, and resolves the -o path that says where output goes.
 */
#include "AudioOutput.h"

#include "CliError.h"
#include "RecipeOptions.h"

namespace cli
{
void writeFloatWav (const juce::File& file, const juce::AudioBuffer<float>& buffer, double sampleRate)
{
    writeWav (file, buffer, sampleRate, 32);
}

void writeWav (const juce::File& file, const juce::AudioBuffer<float>& buffer, double sampleRate, int bitsPerSample)
{
    const auto fail = [&] { throw CliError ((file.getFullPathName() + ": cannot write the WAV file").toStdString(), 1); };
    if (! file.getParentDirectory().createDirectory())
        fail();
    // A FileOutputStream on an existing file starts at its end, so the old contents would stay in
    // front of the new ones.
    file.deleteFile();
    auto stream = std::make_unique<juce::FileOutputStream> (file);
    if (! stream->openedOk())
        fail();

    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatWriter> writer (
        wav.createWriterFor (stream.get(), sampleRate, (unsigned int) buffer.getNumChannels(), bitsPerSample, {}, 0));
    if (writer == nullptr)
        fail();
    // When no writer is made the stream is still ours to free, hence the release only after the
    // null check.
    stream.release(); // owned by the writer now
    if (! writer->writeFromAudioSampleBuffer (buffer, 0, buffer.getNumSamples()))
        fail();
}

juce::File takeOutputFile (juce::StringArray& args)
{
    const auto path = takeOption (args, "-o");
    if (path.isEmpty())
        throw CliError ("-o: missing output file");
    return juce::File::getCurrentWorkingDirectory().getChildFile (path);
}
} // namespace cli
