/*
 * Decodes MP3 through libmpg123 behind the framework's audio format classes. The format object
 * wraps a stream in a reader, whose constructor opens the decoder on it through two callbacks and
 * fills in the stream's properties only if every step succeeds. Reads then seek if necessary,
 * decode interleaved floats into a scratch buffer and spread them over the destination channels.
 * The reader owns the stream, except when opening fails and the caller asked to keep it.
 */
#include "analysis/Mpg123AudioFormat.h"

#include <mpg123.h>

#include <cstring>
#include <limits>
#include <vector>

namespace
{
// libmpg123 reads through these callbacks from the framework's stream, so any input stream
// (file, memory) decodes the same way.
ssize_t readFromStream (void* handle, void* destination, size_t numBytes)
{
    auto* in = static_cast<juce::InputStream*> (handle);
    // InputStream::read counts in int, so a larger request is cut down and answered with a short
    // read.
    const auto wanted = (int) juce::jmin (numBytes, (size_t) std::numeric_limits<int>::max());
    const auto got = in->read (destination, wanted);
    return got < 0 ? -1 : (ssize_t) got;
}

off_t seekInStream (void* handle, off_t offset, int whence)
{
    auto* in = static_cast<juce::InputStream*> (handle);
    // setPosition wants an absolute position, so the other two origins are converted: -128 from
    // the end of a 1000 byte stream gives 872.
    juce::int64 target = offset;
    if (whence == SEEK_CUR)
        target += in->getPosition();
    else if (whence == SEEK_END)
    {
        const auto total = in->getTotalLength();
        // A stream of unknown length cannot be addressed from its end.
        if (total < 0)
            return -1;
        target += total;
    }
    else if (whence != SEEK_SET)
        return -1;

    if (target < 0 || ! in->setPosition (target))
        return -1;
    return (off_t) in->getPosition();
}

void initialiseLibraryOnce()
{
    // Required by libmpg123 before 1.27 and harmless after; the static makes it run once.
    static const int done = mpg123_init();
    juce::ignoreUnused (done);
}

constexpr const char* mp3FormatName = "MP3 file";

// The length stays 0 until opening has fully succeeded, which is what isValid tests. Reads change
// the decoder, the position and the scratch buffer, so one reader must not be read by two threads
// at once.
class Mpg123Reader : public juce::AudioFormatReader
{
public:
    explicit Mpg123Reader (juce::InputStream* in) : juce::AudioFormatReader (in, mp3FormatName)
    {
        initialiseLibraryOnce();
        handle = mpg123_new (nullptr, nullptr);
        if (handle == nullptr)
            return;

        // Quiet (damaged files would otherwise print to stderr), float output, delay and
        // padding trimmed where the encoder recorded them.
        mpg123_param (handle, MPG123_ADD_FLAGS, MPG123_QUIET | MPG123_FORCE_FLOAT | MPG123_GAPLESS, 0.0);
        // Clears the default output formats so that the loop below allows only 32-bit float, mono
        // or stereo, at the library's own rates.
        mpg123_format_none (handle);
        const long* rates = nullptr;
        size_t numRates = 0;
        mpg123_rates (&rates, &numRates);
        for (size_t i = 0; i < numRates; ++i)
            mpg123_format (handle, rates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_FLOAT_32);

        // The callbacks have to be installed before the handle is opened. No cleanup callback is
        // given because the base class deletes the stream.
        if (mpg123_replace_reader_handle (handle, readFromStream, seekInStream, nullptr) != MPG123_OK
            || mpg123_open_handle (handle, input) != MPG123_OK)
            return;

        long rate = 0;
        int channels = 0, encoding = 0;
        // On a freshly opened stream this call parses far enough to learn the format, so input
        // without usable MP3 frames is turned away here.
        if (mpg123_getformat (handle, &rate, &channels, &encoding) != MPG123_OK
            || rate <= 0 || channels < 1 || channels > 2 || encoding != MPG123_ENC_FLOAT_32)
            return;

        // A full scan of the frame headers gives the exact length even without an encoder tag
        // (it reads the file but decodes nothing) and leaves the stream at its start.
        mpg123_scan (handle);
        const auto length = mpg123_length (handle);
        if (length <= 0)
            return;

        // Set last, so that each early return above leaves the reader invalid.
        sampleRate = (double) rate;
        numChannels = (unsigned int) channels;
        bitsPerSample = 32;
        usesFloatingPointData = true;
        lengthInSamples = (juce::int64) length;
    }

    ~Mpg123Reader() override
    {
        // Runs before the base class deletes the stream, so the decoder is closed while its input
        // still exists.
        if (handle != nullptr)
        {
            mpg123_close (handle);
            mpg123_delete (handle);
        }
    }

    // Fills the request chunk by chunk, going on from the last read where it can. A stream that
    // ends early gives silence for the rest and still returns true; a failed seek or a decoding
    // error returns false, also with the rest silenced.
    bool readSamples (int* const* destSamples, int numDestChannels, int startOffsetInDestBuffer,
                      juce::int64 startSampleInFile, int numSamples) override
    {
        // Silences the part beyond the end and shortens numSamples to match: 100 samples asked for
        // 60 before the end become 60.
        clearSamplesBeyondAvailableLength (destSamples, numDestChannels, startOffsetInDestBuffer,
                                           startSampleInFile, numSamples, lengthInSamples);
        if (numSamples <= 0)
            return true;

        // The framework passes int pointers for both kinds of data; with usesFloatingPointData
        // set, the buffers hold floats.
        auto* const* dest = reinterpret_cast<float* const*> (destSamples);
        auto zeroFrom = [&] (int done)
        {
            for (int c = 0; c < numDestChannels; ++c)
                if (dest[c] != nullptr)
                    std::memset (dest[c] + startOffsetInDestBuffer + done, 0, (size_t) (numSamples - done) * sizeof (float));
        };

        // Reads that follow on from each other skip the seek and keep the decoder running.
        if (position != startSampleInFile)
        {
            if (mpg123_seek (handle, (off_t) startSampleInFile, SEEK_SET) < 0)
            {
                // No valid start equals -1, so the next read has to seek again.
                position = -1;
                zeroFrom (0);
                return false;
            }
            position = startSampleInFile;
        }

        int done = 0;
        int idleCalls = 0;
        while (done < numSamples)
        {
            // The stream may switch between mono and stereo mid-way; each chunk is spread
            // by the channel count it was decoded with.
            long rate = 0;
            int channels = 0, encoding = 0;
            if (mpg123_getformat (handle, &rate, &channels, &encoding) != MPG123_OK || channels < 1 || channels > 2)
                break;

            // Keeps a chunk within the scratch buffer, which holds 4096 stereo frames. A request
            // for 10000 frames is decoded as 4096, 4096 and 1808.
            const auto frames = juce::jmin (numSamples - done, chunkFrames);
            size_t bytes = 0;
            const auto result = mpg123_read (handle, scratch.data(), (size_t) frames * (size_t) channels * sizeof (float), &bytes);
            // Bytes to frames: 32768 bytes of stereo floats are 4096 frames.
            const auto got = (int) (bytes / (sizeof (float) * (size_t) channels));

            for (int c = 0; c < numDestChannels; ++c)
            {
                if (dest[c] == nullptr)
                    continue;
                auto* out = dest[c] + startOffsetInDestBuffer + done;
                // Destinations beyond the decoded channels repeat the last one, so mono fills both
                // sides of a stereo buffer.
                const auto source = juce::jmin (c, channels - 1);
                for (int i = 0; i < got; ++i)
                    out[i] = scratch[(size_t) (i * channels + source)];
            }
            done += got;
            position += got;

            // Frames that came with the notice are already copied; going round again fetches the
            // new channel count before more is decoded.
            if (result == MPG123_NEW_FORMAT)
                continue;
            if (result == MPG123_DONE)
                break;
            if (result != MPG123_OK)
            {
                // Frames decoded before the error are kept and only the remainder is silenced.
                zeroFrom (done);
                return false;
            }
            // A decoder that keeps answering with nothing must not spin forever.
            idleCalls = got == 0 ? idleCalls + 1 : 0;
            // The 65th empty answer in a row ends the read; any decoded frame starts the count
            // again.
            if (idleCalls > 64)
                break;
        }

        // Covers each early break above; after a full read it clears nothing.
        zeroFrom (done);
        return true;
    }

    bool isValid() const noexcept { return lengthInSamples > 0; }

private:
    static constexpr int chunkFrames = 4096;
    mpg123_handle* handle = nullptr;
    juce::int64 position = 0;
    std::vector<float> scratch = std::vector<float> ((size_t) chunkFrames * 2);

    JUCE_DECLARE_NON_COPYABLE (Mpg123Reader)
};
} // namespace

Mpg123AudioFormat::Mpg123AudioFormat() : juce::AudioFormat (mp3FormatName, ".mp3") {}
Mpg123AudioFormat::~Mpg123AudioFormat() = default;

juce::Array<int> Mpg123AudioFormat::getPossibleSampleRates() { return { 8000, 11025, 12000, 16000, 22050, 24000, 32000, 44100, 48000 }; }
juce::Array<int> Mpg123AudioFormat::getPossibleBitDepths() { return {}; }
bool Mpg123AudioFormat::canDoStereo() { return true; }
bool Mpg123AudioFormat::canDoMono() { return true; }
bool Mpg123AudioFormat::isCompressed() { return true; }

// On success the returned reader owns the stream. On failure the result is null and the flag
// decides whether the stream is deleted.
juce::AudioFormatReader* Mpg123AudioFormat::createReaderFor (juce::InputStream* in, bool deleteStreamIfOpeningFails)
{
    if (in == nullptr)
        return nullptr;

    auto reader = std::make_unique<Mpg123Reader> (in);
    if (reader->isValid())
        return reader.release();

    // The reader took the stream on construction and would delete it when it goes out of scope, so
    // the pointer is cleared first.
    if (! deleteStreamIfOpeningFails)
        reader->input = nullptr; // the caller keeps its stream
    return nullptr;
}

juce::AudioFormatWriter* Mpg123AudioFormat::createWriterFor (juce::OutputStream*, double, unsigned int, int,
                                                             const juce::StringPairArray&, int)
{
    // This format only decodes; returning null leaves the output stream with the caller.
    return nullptr;
}
