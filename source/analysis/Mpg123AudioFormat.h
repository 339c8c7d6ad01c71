#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

// MP3 reading through libmpg123. The framework's own MP3 reader guesses the length from the
// file size, counts 1152 samples for every frame even where MPEG-2 frames hold 576, and
// keeps the encoder's delay and padding; a kick's onset and length would come out wrong.
// libmpg123 scans the frames for an exact length and trims the delay and padding that
// the encoder recorded (gapless decoding). Read-only: writing MP3 is not offered. Any thread
// but the audio thread, as every format reader.
class Mpg123AudioFormat : public juce::AudioFormat
{
public:
    Mpg123AudioFormat();
    ~Mpg123AudioFormat() override;

    juce::Array<int> getPossibleSampleRates() override;
    juce::Array<int> getPossibleBitDepths() override;
    bool canDoStereo() override;
    bool canDoMono() override;
    bool isCompressed() override;

    juce::AudioFormatReader* createReaderFor (juce::InputStream*, bool deleteStreamIfOpeningFails) override;
    juce::AudioFormatWriter* createWriterFor (juce::OutputStream*, double sampleRateToUse, unsigned int numberOfChannels,
                                              int bitsPerSample, const juce::StringPairArray& metadataValues,
                                              int qualityOptionIndex) override;
    using juce::AudioFormat::createWriterFor;
};
