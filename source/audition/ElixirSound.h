#pragma once

#include "persistence/Cook.h"

#include <memory>

// The last elixir as the output plays it on the result page: its kept recipe rendered at the
// output's rate, with the level and channels it was written with, so what is heard is what
// was written (at the output's rate, where the file may have another). The last one is kept,
// so a second click plays at once. Message thread.
class ElixirSound
{
public:
    using Kick = std::shared_ptr<const juce::AudioBuffer<float>>;

    // The last elixir's kick at `outputRate`; none before a cook, for an elixir without a
    // recipe, or when it renders to silence.
    Kick of (const Cook&, double outputRate);

private:
    std::shared_ptr<const CookedRecipe> keptRecipe;
    ExportOptions keptOptions;
    double keptRate = 0;
    Kick kept;
};
