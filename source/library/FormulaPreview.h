#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <map>
#include <memory>

// A formula heard without loading it: its recipe set up in a store and slots of its own (the
// samples from their files, a generated layer made again, else the audio the formula
// carries), cooked in memory at the output's rate and level as the cook would write it. Nothing
// is written to disk and nothing of the live recipe is touched. The last few are kept, so a
// second click plays at once. Message thread.
class FormulaPreview
{
public:
    using Kick = std::shared_ptr<const juce::AudioBuffer<float>>;

    // The formula's kick (stereo, at `rate`), or none when the file is not a formula or its
    // recipe makes no sound.
    Kick render (const juce::File&, double rate);

    // The same without the keeping: any thread but the audio thread.
    static Kick renderUncached (const juce::File&, double rate);

private:
    struct Key
    {
        juce::String path;
        juce::int64 modified, size;
        double rate;
        bool operator< (const Key& o) const
        {
            return std::tie (path, modified, size, rate) < std::tie (o.path, o.modified, o.size, o.rate);
        }
    };
    static constexpr size_t mostKept = 16;
    std::map<Key, Kick> kept;
};
