#pragma once

#include <clap/ext/params.h>

#include <juce_audio_processors/juce_audio_processors.h>

#include <utility>
#include <vector>

namespace clapadapter
{
// The processor's parameters as a CLAP host sees them: in host order, each under its stable
// id (ClapParamIds.h), with plain values in the parameter's own units (a toggle 0 or 1).
class ClapParams
{
public:
    // Main thread: reads the processor's parameter list once; it never changes afterwards.
    explicit ClapParams (juce::AudioProcessor&);

    // Main thread.
    uint32_t count() const noexcept { return (uint32_t) params.size(); }
    bool info (uint32_t index, clap_param_info_t&) const;
    bool value (clap_id, double&) const;
    bool valueToText (clap_id, double value, char* display, uint32_t size) const;
    bool textToValue (clap_id, const char* display, double&) const;

    // Any thread, the audio thread included (no allocation): the parameter an event names,
    // through its cookie when the host kept one, else through its id; null when unknown.
    juce::RangedAudioParameter* find (clap_id, void* cookie) const noexcept;
    // Any thread, the audio thread included: the parameter at the processor's own index (what
    // its listeners are told), and its id; null and CLAP_INVALID_ID when there is none.
    juce::RangedAudioParameter* atIndex (int index) const noexcept;
    clap_id idAt (int index) const noexcept;
    // Any thread, the audio thread included: a plain value applied as the host's automation.
    static void apply (juce::RangedAudioParameter&, double plainValue) noexcept;

private:
    std::vector<juce::RangedAudioParameter*> params; // host order
    std::vector<std::pair<clap_id, juce::RangedAudioParameter*>> byIndex; // by the processor's index
    std::vector<std::pair<clap_id, juce::RangedAudioParameter*>> byId; // sorted by id
};
} // namespace clapadapter
