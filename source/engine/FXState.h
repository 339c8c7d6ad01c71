#pragma once

// Filter memories of one running hit: per stage (high-pass, low-pass, low shelf, mid peak,
// high shelf) and per channel, the last two inputs and outputs.
struct FXState
{
    static constexpr int numStages = 5;
    static constexpr int numChannels = 2;

    struct Memory
    {
        float x1 = 0.0f, x2 = 0.0f, y1 = 0.0f, y2 = 0.0f;
    };

    Memory mem[numStages][numChannels] {};
};
