/*
 * Builds three views of the processor's ranged parameters once, in the constructor: a list for the
 * host's enumeration, a table by processor index for listener callbacks, and a list sorted by id
 * for lookups. The queries and apply then convert between the host's plain values and the
 * framework's normalised 0 to 1. Nothing resizes the containers after construction, which lets the
 * lookups run on the audio thread without a lock.
 */
#include "clap/ClapParams.h"
#include "clap/ClapParamIds.h"

#include <algorithm>

namespace clapadapter
{
namespace
{
bool isStepped (const juce::RangedAudioParameter& p)
{
    return p.isBoolean() || dynamic_cast<const juce::AudioParameterChoice*> (&p) != nullptr;
}

double plainOf (const juce::RangedAudioParameter& p, float normalised)
{
    return (double) p.convertFrom0to1 (normalised);
}
} // namespace

ClapParams::ClapParams (juce::AudioProcessor& processor)
{
    for (auto* p : processor.getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (p))
        {
            params.push_back (ranged);
            byId.emplace_back (paramIdOf (ranged->getParameterID().toStdString()), ranged);
            // Grows the table to reach this index and marks any gap as no parameter: with 2
            // entries held and index 3 arriving it grows to 4, and entry 2 stays empty unless a
            // later parameter fills it.
            byIndex.resize ((size_t) std::max ((int) byIndex.size(), p->getParameterIndex() + 1), { CLAP_INVALID_ID, nullptr });
            byIndex[(size_t) p->getParameterIndex()] = byId.back();
        }
    // find searches by halves, so the order by id must hold before the first lookup; it also puts
    // equal ids side by side for the assertion below.
    std::sort (byId.begin(), byId.end(), [] (const auto& a, const auto& b) { return a.first < b.first; });
    jassert (std::adjacent_find (byId.begin(), byId.end(), [] (const auto& a, const auto& b) { return a.first == b.first; })
             == byId.end());
}

bool ClapParams::info (uint32_t index, clap_param_info_t& out) const
{
    if (index >= params.size())
        return false;
    const auto& p = *params[index];
    out = {};
    out.id = paramIdOf (p.getParameterID().toStdString());
    out.flags = (isStepped (p) ? (uint32_t) CLAP_PARAM_IS_STEPPED : 0u) | (p.isAutomatable() ? (uint32_t) CLAP_PARAM_IS_AUTOMATABLE : 0u);
    // find casts this pointer straight back, so it must be stored as a RangedAudioParameter
    // pointer and not as another base of the object.
    out.cookie = params[index];
    p.getName (CLAP_NAME_SIZE - 1).copyToUTF8 (out.name, CLAP_NAME_SIZE);
    const auto& range = p.getNormalisableRange();
    out.min_value = (double) range.start;
    out.max_value = (double) range.end;
    out.default_value = plainOf (p, p.getDefaultValue());
    return true;
}

bool ClapParams::value (clap_id id, double& out) const
{
    const auto* p = find (id, nullptr);
    if (p == nullptr)
        return false;
    out = plainOf (*p, p->getValue());
    return true;
}

bool ClapParams::valueToText (clap_id id, double plain, char* display, uint32_t size) const
{
    const auto* p = find (id, nullptr);
    if (p == nullptr || display == nullptr || size == 0)
        return false;
    // The text is first asked for in at most size - 1 characters, then the copy limits the bytes,
    // terminator included, since one character can take several bytes in UTF-8.
    p->getText (p->convertTo0to1 ((float) plain), (int) size - 1).copyToUTF8 (display, size);
    return true;
}

bool ClapParams::textToValue (clap_id id, const char* display, double& out) const
{
    const auto* p = find (id, nullptr);
    if (p == nullptr || display == nullptr)
        return false;
    out = plainOf (*p, p->getValueForText (juce::String::fromUTF8 (display)));
    return true;
}

juce::RangedAudioParameter* ClapParams::find (clap_id id, void* cookie) const noexcept
{
    // A cookie wins outright: the id is neither searched nor compared.
    if (cookie != nullptr)
        return static_cast<juce::RangedAudioParameter*> (cookie);
    // lower_bound gives the first id not below the one sought, so an unknown id lands on a
    // neighbour or the end; hence both tests.
    const auto it = std::lower_bound (byId.begin(), byId.end(), id, [] (const auto& entry, clap_id key) { return entry.first < key; });
    return it != byId.end() && it->first == id ? it->second : nullptr;
}

juce::RangedAudioParameter* ClapParams::atIndex (int index) const noexcept
{
    return index >= 0 && index < (int) byIndex.size() ? byIndex[(size_t) index].second : nullptr;
}

clap_id ClapParams::idAt (int index) const noexcept
{
    return index >= 0 && index < (int) byIndex.size() ? byIndex[(size_t) index].first : CLAP_INVALID_ID;
}

void ClapParams::apply (juce::RangedAudioParameter& p, double plainValue) noexcept
{
    const auto normalised = p.convertTo0to1 ((float) plainValue);
    // setValue alone tells no listener, so the message follows, carrying the same normalised
    // value.
    p.setValue (normalised);
    p.sendValueChangedMessageToListeners (normalised);
}
} // namespace clapadapter
