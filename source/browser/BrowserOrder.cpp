/*
 * Turns a folder's rows into a list of row indices, filtered first and then sorted. The length and
 * note sorts compare keys directly, with the name breaking ties. The fit sorts only put the names
 * in order here and leave the ranking to stackfit::order(), whose positions are mapped back to
 * rows at the end.
 */
#include "browser/BrowserOrder.h"

#include <algorithm>

namespace browserorder
{
std::vector<int> arrange (const std::vector<Row>& rows, const juce::String& filter, SortBy sortBy)
{
    const auto words = juce::StringArray::fromTokens (filter.trim(), false);
    std::vector<int> shown;
    for (int i = 0; i < (int) rows.size(); ++i)
    {
        const auto name = rows[(size_t) i].file.getFileName();
        // Each word must occur somewhere in the name, in any order: "deep 808" keeps 808_Deep.wav.
        // With no words the test holds for every row.
        if (std::all_of (words.begin(), words.end(), [&name] (const juce::String& w) { return name.containsIgnoreCase (w); }))
            shown.push_back (i);
    }

    // The sort key of a row; unknown (or unpitched, for the note) sorts after every known one.
    const auto key = [&rows, sortBy] (int i) -> std::optional<double>
    {
        const auto& facts = rows[(size_t) i].facts;
        if (! facts || facts->state != FileFacts::State::ready)
            return std::nullopt;
        if (sortBy == SortBy::length)
            return facts->lengthMs;
        if (facts->pitchHz > 0.0)
            return facts->pitchHz;
        return std::nullopt;
    };
    const auto byName = [&rows] (int a, int b)
    { return rows[(size_t) a].file.getFileName().compareNatural (rows[(size_t) b].file.getFileName(), false) < 0; };

    const auto fitSort = sortBy == SortBy::fitsBest || sortBy == SortBy::fillsGap || sortBy == SortBy::similar;
    std::stable_sort (shown.begin(), shown.end(), [&] (int a, int b)
    {
        if (sortBy != SortBy::name && ! fitSort)
        {
            const auto ka = key (a), kb = key (b);
            // Pitches of 50, unknown and 43 Hz come out as 43, 50, unknown.
            if (ka.has_value() != kb.has_value())
                return ka.has_value();
            if (ka && *ka != *kb)
                return *ka < *kb;
        }
        return byName (a, b);
    });
    if (! fitSort)
        return shown;

    // By name first, so ties and the unjudged fall in name order, as the command line's do.
    std::vector<const stackfit::Judged*> judged;
    // Unjudged rows get a null rather than being skipped, so that positions in judged and shown
    // stay in step.
    for (const auto i : shown)
        judged.push_back (rows[(size_t) i].judged ? &*rows[(size_t) i].judged : nullptr);
    const auto order = sortBy == SortBy::similar ? stackfit::Order::similar
                       : sortBy == SortBy::fillsGap ? stackfit::Order::fillsGap : stackfit::Order::fitsBest;
    std::vector<int> arranged;
    // These are positions in shown, not rows: with shown 4, 1, 3 and an order of 2, 0, 1 the
    // result is 3, 4, 1.
    for (const auto at : stackfit::order (judged, order))
        arranged.push_back (shown[(size_t) at]);
    return arranged;
}
} // namespace browserorder
