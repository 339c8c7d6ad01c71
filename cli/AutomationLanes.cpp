/*
 * Turns --automate texts into a checked, time-ordered list of parameter changes and applies them
 * one at a time. The work is split because the texts can be pulled from the arguments before a
 * processor or render length exists, while parsing needs both. After parsing, each point names a
 * known automatable parameter and a sample inside the render.
 */
#include "AutomationLanes.h"

#include "CliError.h"
#include "RecipeOptions.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace cli
{
namespace
{
[[noreturn]] void fail (const juce::String& arg, const juce::String& why)
{
    throw CliError ((arg + ": " + why).toStdString());
}

// Only digits pass, so signs and decimals are refused. Eighteen digits stay below the 64-bit limit
// of about 9.2e18, so the conversion cannot overflow. A total of 44100 accepts 0 to 44099.
juce::int64 parseSample (const juce::String& text, const juce::String& arg, juce::int64 total)
{
    const auto t = text.trim();
    if (t.isEmpty() || ! t.containsOnly ("0123456789") || t.length() > 18)
        fail (arg, "sample position must be a whole number 0.." + juce::String (total - 1) + ", got \"" + t + "\"");
    const auto sample = t.getLargeIntValue();
    if (sample >= total)
        fail (arg, "sample " + t + " lies beyond the render's " + juce::String (total) + " samples");
    return sample;
}

// One lane "ID=SAMPLE:VALUE,...", its points in the order given.
std::vector<AutomationPoint> parseLane (const juce::String& lane, juce::AudioProcessorValueTreeState& parameters,
                                        juce::int64 total)
{
    const auto arg = "--automate " + lane;
    if (! lane.contains ("="))
        fail (arg, "expected ID=SAMPLE:VALUE,SAMPLE:VALUE,...");
    const auto id = lane.upToFirstOccurrenceOf ("=", false, false).trim();
    auto* p = parameters.getParameter (id);
    if (p == nullptr)
        fail (arg, "unknown parameter \"" + id + "\" (see: orrinth-cli params)");
    if (! p->isAutomatable())
        fail (arg, "\"" + id + "\" is not automatable (see: orrinth-cli params)");

    // Splits at the first "=": "tune3=0:-2.5,22050:0" gives the ID tune3 and two items.
    const auto list = lane.fromFirstOccurrenceOf ("=", false, false);
    auto items = juce::StringArray::fromTokens (list, ",", {});
    // Guarantees at least one point, because each item below either adds one or throws;
    // parseAutomationLanes relies on this when it calls front(). A trailing comma leaves an empty
    // item, which fails for want of a colon.
    if (list.trim().isEmpty())
        fail (arg, "no points: expected ID=SAMPLE:VALUE,SAMPLE:VALUE,...");

    std::vector<AutomationPoint> points;
    for (const auto& item : items)
    {
        const auto text = item.trim();
        if (! text.contains (":"))
            fail (arg, "expected SAMPLE:VALUE, got \"" + text + "\"");
        const auto sample = parseSample (text.upToFirstOccurrenceOf (":", false, false), arg, total);
        // Equal positions are refused too, so one parameter never gets two values at the same
        // sample.
        if (! points.empty() && sample <= points.back().sample)
            fail (arg, "points out of order: sample " + juce::String (sample) + " comes after "
                           + juce::String (points.back().sample));
        points.push_back ({ id, sample, parseParamValue (*p, text.fromFirstOccurrenceOf (":", false, false), arg) });
    }
    return points;
}
} // namespace

juce::StringArray takeAutomationLanes (juce::StringArray& args)
{
    juce::StringArray lanes;
    for (auto at = args.indexOf ("--automate"); at >= 0; at = args.indexOf ("--automate"))
    {
        if (at + 1 >= args.size())
            fail ("--automate", "missing value");
        lanes.add (args[at + 1]);
        // Removing option and text together lets the search end and keeps both from being taken
        // for leftovers.
        args.removeRange (at, 2);
    }
    return lanes;
}

std::vector<AutomationPoint> parseAutomationLanes (const juce::StringArray& lanes,
                                                   juce::AudioProcessorValueTreeState& parameters,
                                                   juce::int64 totalSamples)
{
    std::vector<AutomationPoint> all;
    std::set<juce::String> seen;
    for (const auto& lane : lanes)
    {
        const auto points = parseLane (lane, parameters, totalSamples);
        if (! seen.insert (points.front().id).second)
            fail ("--automate " + lane, "\"" + points.front().id + "\" already has a lane; give all its points in one --automate");
        all.insert (all.end(), points.begin(), points.end());
    }
    // Lanes with points at 0, 1000 and at 500, 1000 merge to 0, 500, 1000, 1000. The sort must be
    // stable to keep the first lane ahead at the shared sample.
    std::stable_sort (all.begin(), all.end(), [] (const auto& a, const auto& b) { return a.sample < b.sample; });
    return all;
}

void applyAutomationPoint (juce::AudioProcessorValueTreeState& parameters, const AutomationPoint& point)
{
    if (auto* p = parameters.getParameter (point.id))
    {
        const auto normalised = p->convertTo0to1 (point.value);
        p->setValue (normalised);
        // setValue alone tells no listeners. The value tree state refreshes its raw parameter
        // values through this message, so without it code reading those would keep the old value.
        p->sendValueChangedMessageToListeners (normalised);
    }
}
} // namespace cli
