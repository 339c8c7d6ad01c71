#pragma once

#include "browser/FileFacts.h"
#include "fit/StackFit.h"

#include <optional>
#include <vector>

// Which of a folder's files the browser shows, and in what order: a text filter on the name
// (any case) and a sort by name, detected note or length, or by how each fits the stack (as
// judged in the background). Files whose facts or judgement are not known yet follow those
// that are known, by name. Any thread.
namespace browserorder
{
enum class SortBy
{
    name,
    note,
    length,
    fitsBest,
    fillsGap,
    similar
};

struct Row
{
    juce::File file;
    std::optional<FileFacts> facts;
    std::optional<stackfit::Judged> judged {}; // against the stack, for the fit sorts
};

// Indices into rows.
std::vector<int> arrange (const std::vector<Row>&, const juce::String& filter, SortBy);
} // namespace browserorder
